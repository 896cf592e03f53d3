// The help screens in the real binary under tmux: F1 opens the Help pull-down, its F1 the
// help page, whose F10 shows the mouse summary and leaves; Esc twice comes back to the
// browser exactly as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "browser_fixture.h"

namespace kd {
namespace {

using HelpEndToEnd = BrowserFixture;

// The pane's rows with their colours, but for the free-space figure on row 1, which follows
// the disk the machine shares.
std::vector<std::string> browserRows(const TmuxSession& tmux) {
    std::vector<std::string> rows;
    std::istringstream lines(tmux.captureWithColours());
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    if (rows.size() > 1) rows[1] = tmux.textAt(1, 0, 60);
    return rows;
}

TEST_F(HelpEndToEnd, F1F1F10AndEscTwiceComeBackToAnUnchangedBrowser) {
    makeFile("LETTER.TXT");
    TmuxSession tmux;
    ASSERT_TRUE(start(tmux)) << tmux.dump();
    ASSERT_TRUE(tmux.waitForTextAt(7, 1, "LETTER.TXT")) << tmux.dump();
    const std::vector<std::string> browser = browserRows(tmux);

    tmux.sendKeys({"F1"});
    ASSERT_TRUE(tmux.waitForTextAt(6, 60, "[H]elp screen")) << tmux.dump();
    tmux.sendKeys({"F1"});
    ASSERT_TRUE(tmux.waitForTextAt(1, 2, "Use the cursor keys to move to the file you want to print."))
        << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(5, 2, "[ H]═════► Help menu")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(23, 61, "F10 Mouse Help")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(1, 65, "TODAY FILES")) << tmux.dump();

    tmux.sendKeys({"F10"});
    ASSERT_TRUE(tmux.waitForTextAt(10, 14, "MOUSE-KEYS F10=This screen")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(21, 14, "selects and the RIGHT Escapes.")) << tmux.dump();

    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitForTextGone("MOUSE-KEYS")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForTextAt(6, 60, "[H]elp screen")) << "the Help pull-down is open again\n"
                                                            << tmux.dump();
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitForTextGone("[H]elp screen")) << tmux.dump();
    EXPECT_EQ(browserRows(tmux), browser) << tmux.dump();

    EXPECT_EQ(tmux.quit(), 0) << tmux.dump();
}

}  // namespace
}  // namespace kd
