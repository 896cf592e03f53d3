#include "print/preview.h"

#include "browser/browser_state.h"
#include "browser/page_grid.h"
#include "core/settings.h"
#include "format/print_job_state.h"
#include "print/print_job.h"
#include "print/print_window.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr WindowRect PREVIEW_WINDOW{15, 0, 22, 79};
constexpr int FIRST_COUNT_ROW = 18;
constexpr int COUNT_COLUMN = 45;
constexpr int PRINT_MODES = 4;
constexpr uint8_t DOUBLE_HORIZONTAL = 0xCD;  // ═

void drawTemplate() {
    const uint8_t colour = settings.todayColour;
    writeAt(16, 1, colour, printJobState().fileName, 12);
    writeAt(16, 13, colour, " In print mode   \xBA                 will print     ");
    writeAt(17, 1, colour, std::string(78, char(DOUBLE_HORIZONTAL)));
    for (int mode = 0; mode < PRINT_MODES; ++mode) {
        std::string line = "                       0     \xBA                  1 page(s). ";
        line[23] = char('0' + mode);
        writeAt(FIRST_COUNT_ROW + mode, 1, colour, line);
    }
}

// The host of a count, passing everything on to the host around it and keeping the
// number of the last page begun.
class PageCounter : public PrintHost {
public:
    explicit PageCounter(PrintHost& host) : host_(host) {}
    bool checkForEsc() override { return host_.checkForEsc(); }
    void showPageNumber(uint32_t pageNumber) override {
        lastPage = pageNumber;
        host_.showPageNumber(pageNumber);
    }
    bool promptNextSheet() override { return host_.promptNextSheet(); }
    uint32_t lastPage = 1;

private:
    PrintHost& host_;
};

// Waits for a key (read and dropped) or the right button; the left button does nothing.
void waitToClose() {
    for (;;) {
        forgetPresses();
        if (waitKeyOrClick() != 0) return;
        readMouseOrPresses();
        const bool right = mouseState().rightDown;
        waitMouseRelease();
        if (right) return;
    }
}

}  // namespace

PageCount countPages(const std::string& fileName, uint8_t mode, FileNaming naming) {
    PrintJob& job = printJobState();
    PrintHost& host = printHost();
    PageCounter counter(host);
    settings.printMode = mode;
    job.pageNumber = 1;
    job.firstPage = 1;
    job.singleFileRun = true;
    setPrintHost(&counter);
    beginPrintRun();
    PageCount count;
    count.outcome = printNamedFile(fileName, naming);
    setPrintHost(&host);
    count.pages = counter.lastPage;
    // A file that ends right after a page end has not begun another page.
    if (mode == 0 && job.formatter.pageJustEnded && count.pages > 1) --count.pages;
    return count;
}

void previewPageCounts() {
    PrintJob& job = printJobState();
    const uint8_t printMode = settings.printMode;
    const GridCell cursor = browserState().cursor;
    setPrintFileName(readCellName(cursor));
    job.countingOnly = true;
    job.printStop = STOP_NONE;
    job.pastLastPage = false;
    {
        Popup window(PREVIEW_WINDOW, settings.todayColour);
        drawTemplate();
        ScreenHostScope host;
        for (int mode = 0; mode < PRINT_MODES; ++mode) {
            host.host.previewRow = FIRST_COUNT_ROW + mode;
            host.host.lastPageShown = 1;
            const PageCount count = countPages(job.fileName, uint8_t(mode));
            // The count of a file that ended right after a page end is one less than shown.
            if (count.pages != host.host.lastPageShown)
                writeNumberAt(host.host.previewRow, COUNT_COLUMN, settings.todayColour, count.pages, 5);
            if (job.printStop == STOP_THIS_FILE) break;
        }
        waitToClose();
    }
    settings.printMode = printMode;
    browserState().cursor = cursor;
    job.countingOnly = false;
    job.printStop = STOP_NONE;
    job.pageNumber = 1;
}

}  // namespace kd
