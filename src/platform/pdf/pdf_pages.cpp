/*
 * Draws placed printer characters as PDF pages through cairo, in the printer's 1/4320 inch units.
 * The fonts are loaded once and shared by all documents; PdfPages::open checks them first, so the
 * other methods can call cairo freely. glyph() gathers neighbouring characters into a run, which
 * is drawn when face, width, stretch or baseline changes, or when the page or document ends. Cairo
 * hands the finished bytes to the PdfWriter through writeOut, and a refused write shows up later
 * in failed(). finish() comes last, as it makes cairo write the end of the document.
 */
#include "platform/pdf/pdf_pages.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/cp437.h"
#include "platform/pdf/pdf_libraries.h"

namespace kd::pdf {
namespace {

constexpr const char* FONT_FAMILY = "DejaVu Sans Mono";
// 72 / 4320 is 1/60 point per unit, so a pica cell of 432 units is 7.2 points wide.
constexpr double POINTS_PER_UNIT = 72.0 / UNITS_PER_INCH;
// A character is as tall as a pica character of a 6 lpi printer, whatever its pitch;
// its baseline lies this far down its line.
constexpr double GLYPH_HEIGHT = SIXTH_INCH;
// 576 of a line's 720 units, which leaves 144 below the baseline for descenders.
constexpr double BASELINE = 0.8 * SIXTH_INCH;

// One weight of the font: the cairo face and each code page 437 character's glyph.
struct FontWeight {
    cairo_font_face_t* face = nullptr;
    std::array<unsigned long, 256> glyphs{};
    double advance = 0.6;  // the glyph width in ems
};

// An empty whyNot means that both weights loaded; otherwise it holds the reason and the faces must
// not be used.
struct PdfFonts {
    FontWeight regular;
    FontWeight bold;
    std::string whyNot;
};

// Finds the font in one weight and checks that it holds every character the code page has.
bool loadWeight(int weight, FontWeight& font, std::string& whyNot) {
    const FontconfigLibrary& fc = fontconfig();
    FcPattern* pattern = fc.FcPatternCreate();
    fc.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(FONT_FAMILY));
    fc.FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    fc.FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions have to run before FcFontMatch, which relies on the configured rules and
    // defaults they add to the pattern.
    fc.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    fc.FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc.FcFontMatch(nullptr, pattern, &result);
    fc.FcPatternDestroy(pattern);
    FcCharSet* charset = nullptr;
    int spacing = 0;
    // Fontconfig returns the nearest font it has, perhaps of another family, so the match itself
    // is tested. A font that states no spacing is refused like a proportional one. The charset
    // belongs to the match and is read before that is destroyed.
    bool usable = match && fc.FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
                  fc.FcPatternGetInteger(match, FC_SPACING, 0, &spacing) == FcResultMatch &&
                  spacing == FC_MONO;
    for (int code = 1; usable && code < 255; ++code)
        usable = fc.FcCharSetHasChar(charset, cp437ToUnicode(uint8_t(code)));
    if (!usable) {
        if (match) fc.FcPatternDestroy(match);
        whyNot = std::string("no monospace font with every code page 437 character (") + FONT_FAMILY +
                 ", package fonts-dejavu-core)";
        return false;
    }
    font.face = cairo().cairo_ft_font_face_create_for_pattern(match);
    fc.FcPatternDestroy(match);
    // With both matrices the identity the font is 1 unit high, so the extents measured below come
    // out directly in ems.
    cairo_matrix_t identity, size;
    cairo().cairo_matrix_init_identity(&identity);
    cairo().cairo_matrix_init_identity(&size);
    cairo_font_options_t* options = cairo().cairo_font_options_create();
    // The true advance, not 1 em.
    cairo().cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo().cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_scaled_font_t* scaled = cairo().cairo_scaled_font_create(font.face, &size, &identity, options);
    cairo().cairo_font_options_destroy(options);
    // A character that does not turn into exactly one glyph keeps index 0, as does code 0, which
    // is not looked up.
    for (int code = 1; code < 256; ++code) {
        std::string text;
        appendUtf8(text, cp437ToUnicode(uint8_t(code)));
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        if (cairo().cairo_scaled_font_text_to_glyphs(scaled, 0, 0, text.c_str(), int(text.size()), &glyphs,
                                                     &count, nullptr, nullptr,
                                                     nullptr) == CAIRO_STATUS_SUCCESS &&
            count == 1)
            font.glyphs[size_t(code)] = glyphs[0].index;
        cairo().cairo_glyph_free(glyphs);
    }
    cairo_text_extents_t extents;
    // In a monospace font one letter's advance stands for all of them.
    cairo_glyph_t m = {font.glyphs['M'], 0, 0};
    cairo().cairo_scaled_font_glyph_extents(scaled, &m, 1, &extents);
    // The default stays unless the measured advance is positive, because flushRun divides by it.
    if (extents.x_advance > 0) font.advance = extents.x_advance;
    const bool fine = cairo().cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS;
    cairo().cairo_scaled_font_destroy(scaled);
    if (!fine) whyNot = "cairo cannot use the font " + std::string(FONT_FAMILY);
    return fine;
}

// The fonts, loaded once for the program's life, with the libraries that draw them.
const PdfFonts& pdfFonts() {
    // A failure is kept as well: fonts installed later are not noticed until the program starts
    // again.
    static const PdfFonts fonts = [] {
        PdfFonts loaded;
        if (!fontconfig().usable())
            loaded.whyNot = fontconfig().whyNot;
        else if (!cairo().usable())
            loaded.whyNot = cairo().whyNot;
        else if (loadWeight(FC_WEIGHT_REGULAR, loaded.regular, loaded.whyNot))
            loadWeight(FC_WEIGHT_BOLD, loaded.bold, loaded.whyNot);
        return loaded;
    }();
    return fonts;
}

// Block and box-drawing characters are stretched to meet the next line at wide spacings.
bool joinsLines(uint8_t code) { return code >= 0xB0 && code <= 0xDF; }

// The closure is the address of Impl::writer, so the Impl has to stay where it is on the heap
// while the surface lives.
cairo_status_t writeOut(void* closure, const unsigned char* data, unsigned int length) {
    return (*static_cast<PdfWriter*>(closure))(data, length) ? CAIRO_STATUS_SUCCESS
                                                             : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

#ifdef __SANITIZE_ADDRESS__
// Fontconfig 2.14 loses a block while it parses its configuration files; that is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

bool pdfFontAvailable(std::string& whyNot) {
    whyNot = pdfFonts().whyNot;
    return whyNot.empty();
}

struct PdfPages::Impl {
    PdfWriter writer;
    PaperSize paper{};
    SheetMargins margins{};
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    bool pageStarted = false;
    // Glyphs of one face, size and line, drawn together.
    std::vector<cairo_glyph_t> run;
    const FontWeight* runFont = nullptr;
    double runWidth = 0;
    double runStretch = 1;

    // Fits the form to the sheet. On Letter with 18 point margins the area is 576 by 756 points
    // and the default form 576 by 792, so the scale is 756 / 792, about 0.955, and the form starts
    // about 31 points from the left edge.
    void startPage(int32_t formLength) {
        const double formWidth = FORM_WIDTH * POINTS_PER_UNIT, formHeight = formLength * POINTS_PER_UNIT;
        const double areaWidth = std::max(1.0, paper.width - margins.left - margins.right);
        const double areaHeight = std::max(1.0, paper.height - margins.top - margins.bottom);
        const double scale = std::min({1.0, areaWidth / formWidth, areaHeight / formHeight});
        // The form sits at the top of the printable area, centred across it.
        cairo().cairo_identity_matrix(cr);
        // The transformation outlives cairo_show_page, so it is built from the identity for each
        // page; otherwise the scales would multiply.
        cairo().cairo_translate(cr, margins.left + (areaWidth - formWidth * scale) / 2, margins.top);
        cairo().cairo_scale(cr, scale * POINTS_PER_UNIT, scale * POINTS_PER_UNIT);
        pageStarted = true;
    }

    void flushRun() {
        if (run.empty()) return;
        cairo().cairo_set_font_face(cr, runFont->face);
        cairo_matrix_t size;
        // Width and height scale separately: condensed type at 252 units with an advance of 0.6 em
        // gets 420 across and still 720 down.
        cairo().cairo_matrix_init_scale(&size, runWidth / runFont->advance, GLYPH_HEIGHT * runStretch);
        cairo().cairo_set_font_matrix(cr, &size);
        cairo().cairo_show_glyphs(cr, run.data(), int(run.size()));
        run.clear();
    }
};

PdfPages::PdfPages(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Destroying an unfinished surface can still write through the writer, which is alive here because
// impl_ is released only after this body.
PdfPages::~PdfPages() {
    if (impl_->cr) cairo().cairo_destroy(impl_->cr);
    if (impl_->surface) cairo().cairo_surface_destroy(impl_->surface);
}

std::unique_ptr<PdfPages> PdfPages::open(PdfWriter writer, PaperSize paper, SheetMargins margins,
                                         std::string& whyNot) {
    if (!pdfFontAvailable(whyNot)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->writer = std::move(writer);
    impl->paper = paper;
    impl->margins = margins;
    impl->surface =
        cairo().cairo_pdf_surface_create_for_stream(writeOut, &impl->writer, paper.width, paper.height);
    impl->cr = cairo().cairo_create(impl->surface);
    // cairo_create returns a context even on failure, and an error of the surface passes into it,
    // so this one status covers both.
    if (cairo().cairo_status(impl->cr) != CAIRO_STATUS_SUCCESS) {
        whyNot = std::string("cairo: ") + cairo().cairo_status_to_string(cairo().cairo_status(impl->cr));
        return nullptr;
    }
    cairo().cairo_pdf_surface_set_metadata(impl->surface, CAIRO_PDF_METADATA_CREATOR, "Kordane");
    cairo().cairo_set_source_rgb(impl->cr, 0, 0, 0);
    return std::unique_ptr<PdfPages>(new PdfPages(std::move(impl)));
}

void PdfPages::glyph(const PrintedGlyph& g) {
    Impl& p = *impl_;
    // The page starts at its first glyph, which brings the form length; a different length later
    // on the same page does not change the scale.
    if (!p.pageStarted) p.startPage(g.formLength);
    const PdfFonts& fonts = pdfFonts();
    const FontWeight* font = g.bold ? &fonts.bold : &fonts.regular;
    // At a line spacing of 1080 units a box character is stretched by 1.5, to 1080 high with its
    // baseline 864 down; spacings below 720 do not shrink it.
    const double stretch = joinsLines(g.code) ? std::max(1.0, g.lineSpacing / GLYPH_HEIGHT) : 1.0;
    const double baseline = g.y + BASELINE * stretch;
    // The old run is drawn before the fields below change, since flushRun reads them. Gaps in x do
    // not end a run, because each glyph carries its own position.
    if (!p.run.empty() &&
        (font != p.runFont || g.width != p.runWidth || stretch != p.runStretch || baseline != p.run.back().y))
        p.flushRun();
    p.runFont = font;
    p.runWidth = g.width;
    p.runStretch = stretch;
    p.run.push_back({font->glyphs[g.code], double(g.x), baseline});
}

// The run is flushed first, or the last line would land on the next page. A form without glyphs
// still gives a blank page.
void PdfPages::endPage() {
    Impl& p = *impl_;
    p.flushRun();
    cairo().cairo_show_page(p.cr);
    p.pageStarted = false;
}

bool PdfPages::finish() {
    impl_->flushRun();
    // Finishing can itself write and fail, so the status is read only afterwards.
    cairo().cairo_surface_finish(impl_->surface);
    return !failed();
}

// Cairo keeps the first error of a context or surface, so one look covers all earlier calls; a
// failed write is recorded on the surface.
bool PdfPages::failed() const {
    return cairo().cairo_status(impl_->cr) != CAIRO_STATUS_SUCCESS ||
           cairo().cairo_surface_status(impl_->surface) != CAIRO_STATUS_SUCCESS;
}

}  // namespace kd::pdf
