/*
 * Opens each library in a function-local static on its first call, so every later caller shares
 * one table and its reference stays valid.
 */
#include "platform/pdf/pdf_libraries.h"

namespace kd::pdf {

const CairoLibrary& cairo() {
    static const CairoLibrary library(KORDANE_LIBCAIRO_SONAME);
    return library;
}

const FontconfigLibrary& fontconfig() {
    static const FontconfigLibrary library(KORDANE_LIBFONTCONFIG_SONAME);
    return library;
}

#ifdef KORDANE_HAVE_LIBPAPER
const PaperLibrary& libpaper() {
    static const PaperLibrary library(KORDANE_LIBPAPER_SONAME);
    return library;
}
#endif

}  // namespace kd::pdf
