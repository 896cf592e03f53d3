// Printed pages as a PDF document, drawn with cairo: each character in an embedded
// monospace font with every code page 437 glyph, at the place and pitch the printer
// gave it; each page written out as soon as it is finished.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/pdf/printer_stream.h"

namespace kd::pdf {

// A sheet of paper in points (1/72").
struct PaperSize {
    double width;
    double height;
};

constexpr PaperSize LETTER = {612, 792};

// The edges of a sheet a printer cannot print on, in points.
struct SheetMargins {
    double left;
    double right;
    double top;
    double bottom;
};

// The margins when no printer names its own.
constexpr SheetMargins QUARTER_INCH_MARGINS = {18, 18, 18, 18};

// Takes the bytes of the document as they are made; false when they could not be written.
using PdfWriter = std::function<bool(const unsigned char* bytes, size_t count)>;

// True when the monospace font can be loaded, and cairo and fontconfig to draw it with;
// otherwise false with the reason.
bool pdfFontAvailable(std::string& whyNot);

class PdfPages : public PageSink {
public:
    // A document on paper of that size, each form fitted inside the margins (scaled down
    // evenly when it is larger, never cut); nullptr (with the reason) when it cannot be made.
    static std::unique_ptr<PdfPages> open(PdfWriter writer, PaperSize paper, SheetMargins margins,
                                          std::string& whyNot);
    ~PdfPages() override;

    void glyph(const PrintedGlyph& glyph) override;
    void endPage() override;
    // Ends the document (fonts and trailer); false when anything failed on the way.
    bool finish();
    // True once drawing or writing has failed.
    bool failed() const;

    struct Impl;

private:
    explicit PdfPages(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kd::pdf
