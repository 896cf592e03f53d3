// kordane --preview: each file's page counts in the four print modes on a line of their
// own, the figures the browser's Alt-P preview shows for the same file and settings.
#include <sstream>
#include <string>

#include "command_fixture.h"
#include "support/session.h"

namespace kd::test {
namespace {

constexpr int FIRST_FILE = 2;  // "." and ".." come first

class PreviewCommand : public CommandTest {
protected:
    // The counts the Alt-P preview shows for the file at an entry of the listing, as
    // "2 3 3 3".
    std::string shownByTheBrowser(int entry) {
        writeSettings();
        Session s(programOptions(files));
        s.start();
        s.press("Home");
        for (int i = 0; i < entry; ++i) s.press("Down");
        s.press("Alt-P");
        EXPECT_SCREEN_TEXT(s, 16, 13, " In print mode   ║                 will print     ");
        std::string counts;
        for (int mode = 0; mode < 4; ++mode) {
            const std::string shown = s.text(18 + mode, 45, 5);
            counts += (mode ? " " : "") + shown.substr(shown.find_first_not_of(' '));
        }
        s.press("Space");
        return counts;
    }
};

std::string lines(int count, const char* between = "") {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n" + between;
    return text;
}

TEST_F(PreviewCommand, ALineOfCountsAFileInThePreviewsFigures) {
    config.headerOff = 1;
    file("a-lines.txt", lines(120));
    file("b-spaced.txt", lines(100, "\n"));
    file("c-feeds.txt", "one\ftwo\f");
    file("d-short.txt", lines(30));
    const ProgramResult result =
        run({"--preview", "a-lines.txt", "b-spaced.txt", "c-feeds.txt", "d-short.txt"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // 120 lines in mode 1 are 3 pages; spaced lines take half the pages in mode 3; a
    // file that ends with a form feed is as many pages in mode 0 as it has form feeds.
    EXPECT_EQ(result.out,
              "2 3 3 3 a-lines.txt\n"
              "4 4 4 2 b-spaced.txt\n"
              "2 1 1 1 c-feeds.txt\n"
              "1 1 1 1 d-short.txt\n");
    std::istringstream out(result.out);
    std::string line;
    for (int entry = FIRST_FILE; std::getline(out, line); ++entry)
        EXPECT_EQ(line.substr(0, line.rfind(' ')), shownByTheBrowser(entry)) << line;
    EXPECT_FALSE(fs::exists(lpt)) << "nothing reaches a device";
}

TEST_F(PreviewCommand, OneModeAloneAndAFileThatCannotBeRead) {
    config.headerOff = 0;  // the header takes its lines of every page
    file("a.txt", lines(120));
    const ProgramResult one = run({"--preview", "--mode", "1", "a.txt"});
    EXPECT_EQ(one.status, 0) << one.err;
    const ProgramResult all = run({"--preview", "a.txt"});
    ASSERT_EQ(all.status, 0) << all.err;
    // The figure of mode 1 alone: the second of the four.
    std::istringstream figures(all.out);
    std::string mode0, mode1;
    figures >> mode0 >> mode1;
    EXPECT_EQ(one.out, mode1 + " a.txt\n");
    const ProgramResult missing = run({"--preview", "missing.txt", "a.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "kordane: missing.txt: No such file or directory\n");
    EXPECT_EQ(missing.out, all.out);
    if (fs::exists("/dev/full")) {
        // A full disk under standard output: reported, not taken for success.
        writeSettings();
        ProgramRun full(
            {"/bin/sh", "-c", std::string("exec \"$0\" --preview a.txt >/dev/full"), KORDANE_BINARY},
            environment(), files.string());
        const ProgramResult result = full.wait();
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "kordane: standard output could not be written\n");
    }
}

}  // namespace
}  // namespace kd::test
