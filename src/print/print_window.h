// The print job on the screen: the print window with its page number and progress bar,
// the Esc dialog, the single-sheet prompt, the print-error dialog, and the page counts of
// the preview.
#pragma once

#include <memory>
#include <optional>

#include "format/print_host.h"
#include "screen/popup.h"

namespace kd {

constexpr const char* PRINT_ERROR_TEXT = "Print Error!  [C]ontinue    [Esc] ";
constexpr const char* ESC_DIALOG_TEXT = "[Esc] Abort ALL     [T]his file  or     [C]ontinue";

class ScreenPrintHost : public PrintHost {
public:
    bool checkForEsc() override;
    void showPageNumber(uint32_t pageNumber) override;
    bool promptNextSheet() override;
    bool askPrintErrorRetry() override;
    bool keepWaitingForDevice() override;
    void advanceProgress(size_t inputBytes) override;
    void beginCopy(const char* fileName) override;
    void endCopy() override;
    void measureLeftMargin(const char* fileName, dos::Handle handle) override;

    // While only counting, the row of the preview on which page counts are written.
    int previewRow = 0;
    // The page number shown last: the count of a run once it has ended.
    uint32_t lastPageShown = 1;

private:
    std::optional<Popup> window_;
};

// Installs a screen host for as long as it lives.
class ScreenHostScope {
public:
    ScreenHostScope() { setPrintHost(&host); }
    ~ScreenHostScope() { setPrintHost(nullptr); }
    ScreenHostScope(const ScreenHostScope&) = delete;
    ScreenHostScope& operator=(const ScreenHostScope&) = delete;
    ScreenPrintHost host;
};

// Writes a number in width positions (3 to 9), right-aligned with blanks; one the field
// cannot hold is shown in thousands, millions or milliards ("402 K" for 402,611 in five).
void writeNumberAt(int row, int column, uint8_t attribute, uint32_t value, int width);

}  // namespace kd
