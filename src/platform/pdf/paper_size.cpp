/*
 * Turns the paper name libpaper reports into a size in points, with Letter left standing when a
 * step finds nothing or libpaper is not built in.
 */
#include "platform/pdf/paper_size.h"

#include <cstdlib>

#ifdef KORDANE_HAVE_LIBPAPER
#include <paper.h>
#endif

namespace kd::pdf {

PaperSize systemPaperSize() {
#ifdef KORDANE_HAVE_LIBPAPER
    PaperSize size = LETTER;
    paperinit();
    if (char* name = systempapername()) {
        if (const struct paper* info = paperinfo(name)) size = {paperpswidth(info), paperpsheight(info)};
        free(name);
    }
    paperdone();
    return size;
#else
    return LETTER;
#endif
}

}  // namespace kd::pdf
