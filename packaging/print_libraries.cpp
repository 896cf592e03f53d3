// Not installed: a program that links every function the platform layer opens from the
// print libraries when printing first needs them, as the program itself once linked them,
// so that dpkg-shlibdeps can read from it which packages the Debian package depends on
// and from which versions on (the program names none of these libraries as needed).
#include "platform/pdf/pdf_libraries.h"
#include "platform/scheduler_connection.h"

#include <iterator>

#define KD_LINKED(function) reinterpret_cast<const void*>(&::function),

// The table is indexed by the argument count, so that it stays in the program whole.
int main(int argc, char**) {
    static const void* const linked[] = {
#ifdef KORDANE_HAVE_LIBCUPS
        KD_CUPS_FUNCTIONS(KD_LINKED)
#endif
            KD_CAIRO_FUNCTIONS(KD_LINKED) KD_FONTCONFIG_FUNCTIONS(KD_LINKED)
#ifdef KORDANE_HAVE_LIBPAPER
                KD_PAPER_FUNCTIONS(KD_LINKED)
#endif
    };
    return linked[size_t(argc) % std::size(linked)] == nullptr;
}
