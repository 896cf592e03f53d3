// The screen's print host: the print-error dialog the bulk writer asks through it, and the
// progress bar of a printed copy.
#include <memory>

#include "core/settings.h"
#include "format/output_sink.h"
#include "format/print_host.h"
#include "format/print_job_state.h"
#include "platform/headless/headless_console.h"
#include "print/print_window.h"
#include "print/progress_bar.h"
#include "screen/keyboard.h"
#include "screen/saved_window.h"
#include "screen/screen_writer.h"
#include "shell/program_state.h"
#include "support/print_fixture.h"
#include "support/screen_dump.h"
#include "support/test_files.h"

namespace kd::test {
namespace {

// The fixture's scripted host, but the question after a failed write is the screen's.
class DialogHost : public ScriptedHost {
public:
    bool askPrintErrorRetry() override { return screen.askPrintErrorRetry(); }
    ScreenPrintHost screen;
};

// The bulk writer's question, asked by the screen's host with its dialog.
class PrintErrorDialog : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        setPrintHost(&screenHost);
        auto headless = std::make_unique<HeadlessConsole>();
        console_ = headless.get();
        installConsole(std::move(headless));
    }
    void TearDown() override {
        installConsole(nullptr);
        PrintTest::TearDown();
    }
    HeadlessConsole* console_ = nullptr;
    DialogHost screenHost;
};

TEST_F(PrintErrorDialog, ContinueWritesTheWholeChunkAgain) {
    settings.printMode = 1;
    sink.failuresLeft = 2;
    console_->queueKey(makeKey(0x1E, 'a'));  // ignored
    console_->queueKey(makeKey(0x2E, 'c'));
    console_->queueKey(makeKey(0x2E, 'C'));
    formatCopy("one\ntwo\n");
    EXPECT_EQ(written(), "one\r\ntwo\r\n");
    EXPECT_FALSE(printerOutput().writeFailed);
    EXPECT_EQ(printerOutput().outputFault, FAULT_NONE);
    EXPECT_EQ(printJobState().printStop, STOP_NONE);
    // The dialog has closed: the screen is as it was.
    EXPECT_EQ(savedWindowCount(), 0) << screenDump(*console_);
    EXPECT_EQ(cellText(*console_, 6, 22, 34), "                                  ");
}

TEST_F(PrintErrorDialog, EscEndsTheFileAndLeavesTheFailureSet) {
    settings.printMode = 1;
    sink.failuresLeft = 1;
    console_->queueKey(KEY_ESC);
    formatCopy("one\n");
    EXPECT_EQ(written(), "");
    EXPECT_TRUE(printerOutput().writeFailed);
    EXPECT_EQ(printerOutput().outputFault, FAULT_NOT_READY);
    EXPECT_EQ(printJobState().printStop, STOP_THIS_FILE);
}

TEST_F(PrintErrorDialog, ShowsItsTextInAFramedWindowWhileWaiting) {
    // With no key to read, the single-threaded console gives up inside the dialog's wait,
    // leaving the dialog on the screen to look at.
    EXPECT_THROW(screenHost.screen.askPrintErrorRetry(), HeadlessInputExhausted);
    EXPECT_EQ(cellText(*console_, 6, 22, 34), "Print Error!  [C]ontinue    [Esc] ") << screenDump(*console_);
    EXPECT_EQ(cellText(*console_, 5, 20, 1), "╔");
    EXPECT_EQ(cellText(*console_, 7, 60, 1), "╝");
    EXPECT_EQ(console_->cellAttr(6, 22), settings.highlightColour);
}

TEST(ProgressBar, ZeroByteFileShowsOneCellAndTheHead) {
    resetProgramState();
    auto headless = std::make_unique<HeadlessConsole>();
    HeadlessConsole& display = *headless;
    installConsole(std::move(headless));
    const TestDirectory directory("kordane-progress");
    const std::string empty = (directory / "empty").string();
    writeFile(empty, "");
    startProgress(empty.c_str());
    EXPECT_EQ(progressBar().bytesPerCell, 1u);
    advanceProgress(0);
    EXPECT_EQ(
        cellText(display, 3, 2, 76), "░─█" + [] {
            std::string s;
            for (int i = 0; i < 72; ++i) s += "▓";
            return s;
        }() + "░");
    EXPECT_EQ(display.cellAttr(3, 2), settings.normalColour);
    EXPECT_EQ(display.cellAttr(3, 3), settings.mousePointerAttr);
    advanceProgress(1000);
    EXPECT_EQ(cellText(display, 3, 3, 75), [] {
        std::string s;
        for (int i = 0; i < 74; ++i) s += "─";
        return s;
    }() + "█");
    installConsole(nullptr);
    resetProgramState();
}

}  // namespace
}  // namespace kd::test
