/*
 * Asks libpaper for the system's paper between paperinit and paperdone, keeping Letter until a
 * known name replaces it; a build without KORDANE_HAVE_LIBPAPER answers Letter outright.
 */
#include "platform/pdf/paper_size.h"

#include <cstdlib>

#include "platform/pdf/pdf_libraries.h"

namespace kd::pdf {

#ifdef KORDANE_HAVE_LIBPAPER

bool systemPaperAvailable(std::string& whyNot) {
    whyNot = libpaper().whyNot;
    return libpaper().usable();
}

PaperSize systemPaperSize() {
    const PaperLibrary& library = libpaper();
    PaperSize size = LETTER;
    if (!library.usable()) return size;
    library.paperinit();
    if (char* name = library.systempapername()) {
        if (const struct paper* info = library.paperinfo(name))
            size = {library.paperpswidth(info), library.paperpsheight(info)};
        // libpaper returns the name in malloc'ed memory that the caller owns.
        free(name);
    }
    library.paperdone();
    return size;
}

#else

// Letter needs no library, so this cannot fail and whyNot stays untouched.
bool systemPaperAvailable(std::string&) { return true; }

PaperSize systemPaperSize() { return LETTER; }

#endif

}  // namespace kd::pdf
