// The libraries PDF pages are drawn with and laid on paper by: cairo, fontconfig and, in
// a build with it, libpaper; each opened the first time a PDF is made (shared_library.h).
#pragma once

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#ifdef KORDANE_HAVE_LIBPAPER
#include <paper.h>
#endif

#include "platform/shared_library.h"

namespace kd::pdf {

// The functions the pages are drawn with.
// clang-format off
#define KD_CAIRO_FUNCTIONS(F) \
    F(cairo_create) F(cairo_destroy) F(cairo_font_options_create) F(cairo_font_options_destroy) \
    F(cairo_font_options_set_hint_metrics) F(cairo_font_options_set_hint_style) \
    F(cairo_ft_font_face_create_for_pattern) F(cairo_glyph_free) F(cairo_identity_matrix) \
    F(cairo_matrix_init_identity) F(cairo_matrix_init_scale) \
    F(cairo_pdf_surface_create_for_stream) F(cairo_pdf_surface_set_metadata) F(cairo_scale) \
    F(cairo_scaled_font_create) F(cairo_scaled_font_destroy) F(cairo_scaled_font_glyph_extents) \
    F(cairo_scaled_font_status) F(cairo_scaled_font_text_to_glyphs) F(cairo_set_font_face) \
    F(cairo_set_font_matrix) F(cairo_set_source_rgb) F(cairo_show_glyphs) F(cairo_show_page) \
    F(cairo_status) F(cairo_status_to_string) F(cairo_surface_destroy) F(cairo_surface_finish) \
    F(cairo_surface_status) F(cairo_translate)
// clang-format on
KD_LIBRARY_TABLE(CairoLibrary, KD_CAIRO_FUNCTIONS);
// clang-format off
#define KD_FONTCONFIG_FUNCTIONS(F) \
    F(FcCharSetHasChar) F(FcConfigSubstitute) F(FcDefaultSubstitute) F(FcFontMatch) \
    F(FcPatternAddInteger) F(FcPatternAddString) F(FcPatternCreate) F(FcPatternDestroy) \
    F(FcPatternGetCharSet) F(FcPatternGetInteger)
// clang-format on
KD_LIBRARY_TABLE(FontconfigLibrary, KD_FONTCONFIG_FUNCTIONS);

#ifdef KORDANE_HAVE_LIBPAPER
// clang-format off
#define KD_PAPER_FUNCTIONS(F) \
    F(paperinit) F(systempapername) F(paperinfo) F(paperpswidth) F(paperpsheight) F(paperdone)
// clang-format on
KD_LIBRARY_TABLE(PaperLibrary, KD_PAPER_FUNCTIONS);
#endif

// Each library, opened by the first call. Whoever draws or lays out pages checks usable()
// first and reports whyNot where the print would have been.
const CairoLibrary& cairo();
const FontconfigLibrary& fontconfig();
#ifdef KORDANE_HAVE_LIBPAPER
const PaperLibrary& libpaper();
#endif

}  // namespace kd::pdf
