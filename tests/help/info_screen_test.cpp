// The information window: its texts and figures on this system, the settings directory for
// KORDDATA (short, long and unset) and where LPT1, LPT2 and PRN lead.
#include "help/info_screen.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/startup_state.h"
#include "help_fixture.h"
#include "platform/dos_fixture.h"
#include "support/cups_server.h"

namespace kd::test {
namespace {

// Takes a variable out of the environment for the life of the object.
class UnsetEnv {
public:
    // The old value is copied before unsetenv runs, because the pointer from getenv need not stay
    // valid once the environment changes. name_ keeps only the caller's pointer, so the name must
    // outlive the object, as a literal does.
    explicit UnsetEnv(const char* name) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        unsetenv(name);
    }
    ~UnsetEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The scheduler asked for the default destination's name is one that is not there.
constexpr const char* NO_SCHEDULER = "/nonexistent/kd-cups.sock";

class InfoScreenTest : public HelpScreenTest {
protected:
    // infoScreen is handed over as a function because the session's program has to run it; open
    // comes back when that program first waits, so a test can read the window's cells straight
    // away.
    Session& openInfo(ScreenOptions options = {}) {
        return open([] { infoScreen(); }, std::move(options));
    }
    // Keeps the printers of the machine running the tests out of the expected texts: with no
    // scheduler to ask, the default printer is shown without a name. As a member it is set before
    // the test body starts, so a test with its own scheduler can set CUPS_SERVER over it.
    ScopedEnv noScheduler{"CUPS_SERVER", NO_SCHEDULER};
};

TEST_F(InfoScreenTest, ShowsItsTextsAndTheFiguresOfThisSystem) {
    ScopedEnv data("KORDDATA", "C:\\UTIL");
    ScopedEnv devices("KORDDEVICES", "LPT1=cups:Office;LPT2=/dev/usb/lp0;PRN=nul");
    Session& s = openInfo();
    ExpectedCells window(7, 7, 18, 73, HIGHLIGHT);
    window.frame(HIGHLIGHT);
    window.text(8, 9, "I N F O", HIGHLIGHT);
    // The labels go in first with blanks between them, and the figures are then written over the
    // blanks. DOS VERSION: covers columns 24 to 35, so the version starts at 36; VIDEO CARD:
    // covers 49 to 59, so the adapter starts at 61.
    window.text(10, 9, "MOUSE:         DOS VERSION:             VIDEO CARD:", HIGHLIGHT);
    window.text(10, 17, "yes", HIGHLIGHT);
    window.text(10, 36, " 5.00", HIGHLIGHT);
    window.text(10, 61, "VGA", HIGHLIGHT);
    window.text(11, 61, "Color", HIGHLIGHT);
    window.text(12, 9, "SET KORDDATA=     ( ↓ set up as below: ↓)", HIGHLIGHT);
    window.text(13, 9, "C:\\UTIL\\", HIGHLIGHT);
    window.text(14, 9, "LPT1 ═► CUPS printer Office", HIGHLIGHT);
    window.text(15, 9, "LPT2 ═► device /dev/usb/lp0", HIGHLIGHT);
    window.text(16, 9, "PRN  ═► NUL, discarded", HIGHLIGHT);
    window.check(s);
    expectUnchangedOutside(7, 7, 18, 73);
    s.press("Esc");
    ASSERT_TRUE(closed()) << s.dump();
    expectRestored();
    EXPECT_EQ(s.cursorRow(), CURSOR_ROW);
    EXPECT_EQ(s.cursorColumn(), CURSOR_COLUMN);
}

TEST_F(InfoScreenTest, NamesTheMouseTheAdapterAndTheDisplayAsFound) {
    struct Case {
        const char* name;
        DisplayType display;
        MouseHardware mouse;
        std::optional<uint8_t> adapter;  // the start-up test's answer, when not the console's
        const char* mouseText;
        const char* adapterText;
        const char* displayText;
    };
    const Case cases[] = {
        {"colour with a mouse", DisplayType::colour, MouseHardware::present, {}, "yes", "VGA", "Color"},
        {"monochrome without a mouse",
         DisplayType::monochrome,
         MouseHardware::absent,
         {},
         "no ",
         "MDA",
         "Mono "},
        {"an adapter not identified", DisplayType::colour, MouseHardware::present, ADAPTER_UNKNOWN, "yes",
         "UNKNOWN", "Color"},
        {"an EGA", DisplayType::colour, MouseHardware::absent, ADAPTER_EGA, "no ", "EGA ", "Color"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<uint8_t> adapter = c.adapter;
        // The hook runs after the start-up record is filled in, so an adapter set here stands;
        // with none given the record keeps what start-up found.
        Session& s = openInfo({.display = c.display, .mouse = c.mouse, .before = [adapter] {
                                   if (adapter) startupState().displayAdapter = *adapter;
                               }});
        EXPECT_SCREEN_TEXT(s, 10, 17, c.mouseText);
        EXPECT_SCREEN_TEXT(s, 10, 61, c.adapterText);
        EXPECT_SCREEN_TEXT(s, 11, 61, c.displayText);
        if (c.mouse == MouseHardware::present)
            s.click(12, 40);
        else
            s.press("a");
        EXPECT_TRUE(closed()) << s.dump();
    }
}

TEST_F(InfoScreenTest, TheSettingsDirectoryIsTheValueForKorddataAndStaysInsideTheFrame) {
    // KORDDATA is used up to 65 characters; the window has 64 cells for it.
    const std::string longPath = "/home/someone/" + std::string(40, 'd') + "/kordane/settings/extra";
    // longPath has 77 characters. The first 65 end in "/kordane/se", and the added slash makes 66.
    // The window has 64 cells, three of them taken by the dots, so the last 61 characters are
    // shown and the first five, "/home", drop out.
    const std::string used = longPath.substr(0, 65) + "/";
    struct Case {
        const char* name;
        std::optional<std::string> korddata;
        std::string shown;  // the 64 cells of row 13 from column 9
    };
    const Case cases[] = {
        {"a DOS directory", "C:\\UTIL", "C:\\UTIL\\" + std::string(56, ' ')},
        {"one ending with its backslash", "D:\\KORD\\", "D:\\KORD\\" + std::string(56, ' ')},
        {"a DOS directory the host has, as the host names it", "C:\\TMP", "/tmp/" + std::string(59, ' ')},
        {"a host directory, given the host's way", "/home/me/.kordane",
         "/home/me/.kordane/" + std::string(46, ' ')},
        {"a long host directory, cut at the front", longPath, "..." + used.substr(used.size() - 61)},
        {"KORDDATA unset: the user's configuration directory", std::nullopt,
         "/tmp/kd-info-config/kordane/" + std::string(36, ' ')},
    };
    // Fixes the user's configuration directory, so the case with KORDDATA unset does not depend on
    // who runs the test.
    ScopedEnv configuration("XDG_CONFIG_HOME", "/tmp/kd-info-config");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnsetEnv unset("KORDDATA");
        if (c.korddata) setenv("KORDDATA", c.korddata->c_str(), 1);
        Session& s = openInfo();
        EXPECT_SCREEN_TEXT(s, 13, 9, c.shown);
        // The 64 cells from column 9 end at column 72; a text one cell too long would overwrite
        // the frame here.
        EXPECT_SCREEN_TEXT(s, 13, 73, "║");
        expectUnchangedOutside(7, 7, 18, 73);
        s.press("Esc");
    }
}

TEST_F(InfoScreenTest, TheDeviceLinesFollowKorddevicesWithoutOpeningAnything) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / "kd-info-never-made" / "out.prn";
    // 81 characters, too many for the line. "LPT2 ═► " takes 8 of the 64 cells and the dots 3,
    // which leaves 53 for the end of the name; the word "file" goes with the part cut off.
    const std::string longFile = "/srv/spool/" + std::string(60, 'p') + "/queue.prn";
    struct Case {
        const char* name;
        std::string korddevices;
        // PRN without an entry of its own shows the same as LPT1: with LPT1=nul and no PRN entry,
        // both lines say NUL, discarded.
        std::string lpt1, lpt2, prn;
    };
    const Case cases[] = {
        {"the defaults", "", "LPT1 ═► the default CUPS printer", "LPT2 ═► nothing",
         "PRN  ═► the default CUPS printer"},
        {"a queue, a file and no printer", "LPT1=cups:Office;LPT2=" + out.string() + ";PRN=con",
         "LPT1 ═► CUPS printer Office", "LPT2 ═► file " + out.string(), "PRN  ═► nothing"},
        {"PDF pages", "LPT1=pdf:cups:Office;LPT2=pdf:" + out.string() + ";PRN=pdf:cups:",
         "LPT1 ═► PDF to CUPS printer Office", "LPT2 ═► PDF file " + out.string(),
         "PRN  ═► PDF to the default CUPS printer"},
        {"a long file name, cut at the front", "LPT2=" + longFile + ";LPT1=nul", "LPT1 ═► NUL, discarded",
         "LPT2 ═► ..." + longFile.substr(longFile.size() - 53), "PRN  ═► NUL, discarded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv devices("KORDDEVICES", c.korddevices);
        Session& s = openInfo();
        // Counts cells, not bytes, as ═ and ► take three bytes each in UTF-8: "LPT2 ═► nothing"
        // has 19 bytes but 15 cells and needs 49 blanks. The text must not be wider than 64 cells.
        const auto padded = [](const std::string& text) {
            return text + std::string(64 - utf8Cells(text), ' ');
        };
        EXPECT_SCREEN_TEXT(s, 14, 9, padded(c.lpt1));
        EXPECT_SCREEN_TEXT(s, 15, 9, padded(c.lpt2));
        EXPECT_SCREEN_TEXT(s, 16, 9, padded(c.prn));
        EXPECT_SCREEN_TEXT(s, 17, 8, std::string(65, ' ')) << "the row above the frame stays empty";
        EXPECT_FALSE(std::filesystem::exists(out)) << "describing a device opens nothing";
        s.press("Esc");
    }
}

TEST_F(InfoScreenTest, TheDefaultPrinterIsNamedAsTheSchedulerKnowsIt) {
    if (!CupsServer::available()) GTEST_SKIP() << "cupsd, lpstat or lpadmin is not installed";
    CupsServer server;
    std::string whyNot;
    if (!server.start(whyNot)) GTEST_SKIP() << "cannot start a private cupsd: " << whyNot;
    const std::filesystem::path capture = std::filesystem::path(server.directory()) / "capture.bin";
    ASSERT_TRUE(server.addRawQueue("Office", capture.string()));
    // The two kinds of queue give the two wordings: the raw queue is described as "raw to", the
    // one with a driver as "PDF to".
    ASSERT_TRUE(server.addDriverQueue("Laser", capture.string(), GENERIC_PDF_PPD));
    ASSERT_EQ(server.client({"lpadmin", "-d", "Office"}), 0);
    ScopedEnv scheduler("CUPS_SERVER", server.socketPath());
    // Only LPT2 is named, so LPT1 and PRN fall back to the default destination, which lpadmin -d
    // has just made Office.
    ScopedEnv devices("KORDDEVICES", "LPT2=cups:Laser");
    Session& s = openInfo();
    // Each line names what the device will do for the queue it reaches.
    EXPECT_SCREEN_TEXT(s, 14, 9, "LPT1 ═► raw to the default CUPS printer, Office");
    EXPECT_SCREEN_TEXT(s, 15, 9, "LPT2 ═► PDF to CUPS printer Laser");
    EXPECT_SCREEN_TEXT(s, 16, 9, "PRN  ═► raw to the default CUPS printer, Office");
    s.press("Esc");
    EXPECT_EQ(server.jobCount(), 0) << "naming the printer made no job";
}

}  // namespace
}  // namespace kd::test
