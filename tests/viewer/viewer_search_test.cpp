// Search in the viewer on the headless harness: / and ? typed on the key bar, n and N,
// the line found on top with its occurrences highlighted, across the window's edges and
// the search's reads, in both readings of a file, not found, and Esc.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "screen/keyboard.h"
#include "support/test_files.h"
#include "viewer_session.h"

namespace kd::test {
namespace {

// The bytes the search reads at a time.
constexpr uint64_t SEARCH_READ = 256 * 1024;

// A file of filler lines in which lines holding a word are placed so that the word starts
// three bytes before given offsets: it then straddles them. Each such line reads
// "at OFFSET ....WORD end".
class PlacedWords {
public:
    void wordAcross(uint64_t offset, const std::string& word) {
        while (text_.size() + 80 < offset - 3) filler();
        std::string line = "at " + std::to_string(offset) + " ";
        line += std::string(offset - 3 - text_.size() - line.size(), '.');
        text_ += line + word + " end\n";
    }
    void fillers(int count) {
        for (int i = 0; i < count; ++i) filler();
    }
    void add(const std::string& bytes) { text_ += bytes; }
    const std::string& text() const { return text_; }
    uint64_t size() const { return text_.size(); }

private:
    void filler() {
        std::string line = "line " + std::to_string(++lines_) + " ";
        line.resize(40, '-');
        text_ += line + "\n";
    }
    std::string text_;
    int lines_ = 0;
};

class ViewerSearch : public ViewerSession {
protected:
    // / or ? and the text, then Enter.
    void search(const std::string& key, const std::string& text) {
        Session& s = *session_;
        s.press(key);
        s.type(text);
        s.press("Enter");
    }

    // The row shows the word from its column in highlightColour, and the cells around it
    // in normalColour.
    void expectHighlighted(int row, const std::string& word) {
        Session& s = *session_;
        const std::string shown = s.rowText(row);
        const size_t at = shown.find(word);
        ASSERT_NE(at, std::string::npos) << "no " << word << " on row " << row << "\n" << s.dump();
        const int column = utf8Cells(shown.substr(0, at)), cells = utf8Cells(word);
        for (int i = 0; i < cells; ++i) EXPECT_SCREEN_ATTR(s, row, column + i, settings.highlightColour);
        if (column > 0) {
            EXPECT_SCREEN_ATTR(s, row, column - 1, settings.normalColour);
        }
        EXPECT_SCREEN_ATTR(s, row, column + cells, settings.normalColour);
    }

    // No cell of the text area in highlightColour.
    void expectNoHighlight() {
        Session& s = *session_;
        for (int row = 0; row < TEXT_ROWS; ++row)
            for (int column = 0; column < SCREEN_COLUMNS; ++column)
                ASSERT_EQ(s.attr(row, column), settings.normalColour) << row << ", " << column << "\n"
                                                                      << s.dump();
    }

    void expectKeyBar() { EXPECT_SCREEN_TEXT(*session_, 24, 19, LEGEND); }
};

TEST_F(ViewerSearch, ForwardBackNAndNAcrossTheWindowsEdgesAndItsRead) {
    PlacedWords file;
    file.fillers(3);
    for (const uint64_t offset : {5120, 10240, 15360, 20480}) file.wordAcross(offset, "needle");
    file.fillers(200);
    Session& s = viewBytes(file.text());
    search("/", "needle");
    EXPECT_SCREEN_TEXT(s, 0, 0, "at 5120 .");
    expectHighlighted(0, "needle");
    expectKeyBar();
    s.press("n");
    EXPECT_SCREEN_TEXT(s, 0, 0, "at 10240 .");
    expectHighlighted(0, "needle");
    s.press("n");
    EXPECT_SCREEN_TEXT(s, 0, 0, "at 15360 .");
    s.press("N");
    EXPECT_SCREEN_TEXT(s, 0, 0, "at 10240 .");
    s.press("N");
    EXPECT_SCREEN_TEXT(s, 0, 0, "at 5120 .");
    search("?", "needle");  // nothing before the first
    EXPECT_SCREEN_TEXT(s, 24, 0, " Not found: needle ");
    s.press("n");  // n follows the last direction: back
    EXPECT_SCREEN_TEXT(s, 24, 0, " Not found: needle ");
    s.press("N");
    EXPECT_SCREEN_TEXT(s, 0, 0, "at 10240 .");

    // From the line a search found, the moves act as from any top line: the same screens
    // as the same top line reached with Down.
    const char* const moves[] = {"Up", "Down", "Down", "PageDown", "PageUp", "PageUp", "End"};
    std::vector<std::string> afterSearch;
    for (const char* key : moves) {
        s.press(key);
        afterSearch.push_back(s.rowText(0) + s.rowText(23));
    }
    s.press("Home");
    expectNoHighlight();
    while (s.rowText(0).rfind("at 10240 ", 0) != 0) s.press("Down");
    for (size_t i = 0; i < std::size(moves); ++i) {
        s.press(moves[i]);
        EXPECT_EQ(s.rowText(0) + s.rowText(23), afterSearch[i]) << moves[i];
    }
    s.press("Esc");
    expectRestored();
}

TEST_F(ViewerSearch, TheFirstAndTheLastLineOfTheFile) {
    Session& s = viewBytes("first needle\n" + numberedLines(100) + "the last needle");
    search("/", "needle");  // after the top line: the last line, on the last full screen
    EXPECT_SCREEN_TEXT(s, 0, 0, "line 78 ");
    EXPECT_SCREEN_TEXT(s, 23, 0, "the last needle ");
    expectHighlighted(23, "needle");
    s.press("n");
    EXPECT_SCREEN_TEXT(s, 24, 0, " Not found: needle ");
    EXPECT_SCREEN_TEXT(s, 0, 0, "line 78 ") << "the screen does not move";
    s.press("N");
    EXPECT_SCREEN_TEXT(s, 0, 0, "first needle ");
    expectHighlighted(0, "needle");
    expectKeyBar();
    s.press("Esc");
    expectRestored();
}

TEST_F(ViewerSearch, AnOccurrenceThatSpansTwoReads) {
    // The search reads from the line after the top line on, in reads of 256 KB; going
    // back, from the line it found back in reads of 256 KB.
    PlacedWords file;
    file.add("top line\n");
    const uint64_t firstRead = 9 + SEARCH_READ;
    file.wordAcross(firstRead, "straddled");
    file.fillers(10000);
    const uint64_t backFrom = file.size() + 2 * SEARCH_READ;
    file.wordAcross(backFrom - SEARCH_READ, "straddled");
    while (file.size() < backFrom) file.fillers(1);
    const uint64_t markerLine = file.size();
    file.add("marker\n");
    file.fillers(100);
    Session& s = viewBytes(file.text());
    search("/", "straddled");
    EXPECT_SCREEN_TEXT(s, 0, 0, "at " + std::to_string(firstRead) + " ");
    expectHighlighted(0, "straddled");
    search("/", "marker");
    EXPECT_SCREEN_TEXT(s, 0, 0, "marker ");
    ASSERT_EQ(viewerState().searchLine, markerLine) << "the backward reads start here";
    search("?", "straddled");
    EXPECT_SCREEN_TEXT(s, 0, 0, "at " + std::to_string(backFrom - SEARCH_READ) + " ");
    expectHighlighted(0, "straddled");
}

TEST_F(ViewerSearch, CaseIsIgnoredUnlessTheTextHoldsACapital) {
    Session& s = viewBytes("start\nAlpha alpha ALPHA aLpHa\ncaf\x82 CAF\x90\n" + numberedLines(60));
    search("/", "alpha");
    for (const char* word : {"Alpha", "alpha", "ALPHA", "aLpHa"}) expectHighlighted(0, word);
    s.press("Home");
    expectNoHighlight();
    search("/", "ALPHA");
    expectHighlighted(0, "ALPHA");
    EXPECT_SCREEN_ATTR(s, 0, 0, settings.normalColour) << "Alpha is not ALPHA";
    EXPECT_SCREEN_ATTR(s, 0, 6, settings.normalColour) << "nor is alpha";
    s.press("Home");
    search("/", "café");  // é is a small letter: É matches it too
    expectHighlighted(0, "café");
    expectHighlighted(0, "CAFÉ");
    s.press("Home");
    search("/", "CAFÉ");
    expectHighlighted(0, "CAFÉ");
    EXPECT_SCREEN_ATTR(s, 0, 0, settings.normalColour);
}

TEST_F(ViewerSearch, TheTypedCharactersFindTheFilesOwnInBothReadings) {
    struct Case {
        const char* name;
        std::string file;
        const char* reading;  // as the key bar names it
    };
    const Case cases[] = {
        {"UTF-8",
         "\xEF\xBB\xBFstart\n" + numberedLines(40) + "gr\xC3\xBC\xC3\x9F Gott \xE2\x94\x8C\xE2\x94\x80\n",
         "UTF8"},
        {"code page 437", "start\n" + numberedLines(40) + "gr\x81\xE1 Gott \xDA\xC4\n", "    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session& s = viewBytes(c.file + numberedLines(30));
        EXPECT_SCREEN_TEXT(s, 24, 14, c.reading);
        search("/", "grüß");
        EXPECT_SCREEN_TEXT(s, 0, 0, "grüß Gott ┌─ ");
        expectHighlighted(0, "grüß");
        s.press("Home");
        search("/", "GRÜß");  // a capital: exact
        EXPECT_SCREEN_TEXT(s, 24, 0, " Not found: GRÜß ");
        s.press("Home");
        search("/", "┌─");
        expectHighlighted(0, "┌─");
        s.press("F2");  // the box translation shows the same cells, still highlighted
        EXPECT_SCREEN_TEXT(s, 0, 10, "+-");
        EXPECT_SCREEN_ATTR(s, 0, 10, settings.highlightColour);
        s.press("F1");
        s.press("v");  // the line-end marks do not hide it either
        EXPECT_SCREEN_TEXT(s, 0, 0, "grüß Gott ┌─◄");
        expectHighlighted(0, "┌─");
        s.press("v");
        session_.reset();
    }
}

TEST_F(ViewerSearch, AUtf8CharacterSplitByTheSearchsReadIsFoundWhole) {
    PlacedWords file;
    file.add("\xEF\xBB\xBFtop line\n");
    // The two bytes of è straddle the first read's end.
    file.wordAcross(12 + SEARCH_READ, "cr\xC3\xA8me");
    file.fillers(100);
    viewBytes(file.text());
    search("/", "crème");
    expectHighlighted(0, "crème");
}

TEST_F(ViewerSearch, NotFoundBeepsAndSaysSoUntilTheNextKey) {
    Session& s = viewBytes(numberedLines(100));
    s.press("Down");
    const std::vector<uint16_t> before = screenCells();
    s.clearTones();
    search("/", "nowhere");
    EXPECT_FALSE(s.tones().empty()) << "the error beep";
    EXPECT_SCREEN_TEXT(s, 24, 0, " Not found: nowhere" + std::string(61, ' '));
    EXPECT_SCREEN_ATTR(s, 24, 1, settings.markColour);
    std::vector<uint16_t> now = screenCells();
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + TEXT_ROWS * SCREEN_COLUMNS, now.begin()))
        << "the screen does not move\n"
        << s.dump();
    s.press("Down");  // the next key takes the notice away and acts
    expectTopLine(3);
    expectKeyBar();
    search("/", "nowhere");
    s.click(24, 46);  // so does a click
    expectTopLine(4);
    expectKeyBar();
}

TEST_F(ViewerSearch, TheEntryOnTheKeyBarEscAndUpRecallingTheLastText) {
    Session& s = viewBytes(numberedLines(100));
    s.press("Down");
    const std::vector<uint16_t> before = screenCells();
    s.press("/");
    EXPECT_SCREEN_TEXT(s, 24, 0, " /" + std::string(78, ' '));
    EXPECT_EQ(s.cursorRow(), 24);
    EXPECT_EQ(s.cursorColumn(), 2);
    EXPECT_EQ(s.console().cursorShape(), CursorShape::underline);
    s.type("line 5");
    EXPECT_SCREEN_TEXT(s, 24, 0, " /line 5 ");
    s.press("Esc");
    EXPECT_TRUE(screenCells() == before) << s.dump();
    EXPECT_EQ(s.console().cursorShape(), CursorShape::hidden);
    s.press("?");
    s.press("Enter");  // an empty entry
    EXPECT_TRUE(screenCells() == before) << s.dump();
    s.press("n");  // no search yet: nothing
    EXPECT_TRUE(screenCells() == before) << s.dump();

    search("/", "line 50");
    expectTopLine(50);
    s.press("Home");
    s.press("/");
    s.press("Up");
    EXPECT_SCREEN_TEXT(s, 24, 0, " /line 50 ");
    s.press("Enter");
    expectTopLine(50);
    // The room is 65 characters.
    s.press("/");
    s.type(std::string(70, 'x'));
    EXPECT_SCREEN_TEXT(s, 24, 2, std::string(65, 'x') + " ");
    s.press("Esc");
    // The last search outlives the viewing.
    s.press("Esc");
    expectRestored();
    s.press("Enter");
    s.press("n");
    expectTopLine(50);
}

TEST_F(ViewerSearch, EscDuringALongSearchLeavesTheScreenAsItWas) {
    // A line, 48 MB of NUL bytes (a sparse file), then the word.
    const fs::path file = dir_ / "viewed.txt";
    writeFile(file, "top line\n" + numberedLines(30));
    fs::resize_file(file, uint64_t{48} << 20);
    {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << "\nfar away needle\n" << numberedLines(30);
    }
    Session& s = startIn(dir_);
    s.press("Down");
    const std::vector<uint16_t> before = screenCells();
    // The keys come at once: Esc is there while the search reads.
    s.console().queueKeys({'/', 'n', 'e', 'e', 'd', 'l', 'e', KEY_ENTER, KEY_ESC});
    s.waitIdle();
    EXPECT_TRUE(screenCells() == before) << s.dump();
    s.press("n");  // the same search, left to run, finds it
    EXPECT_SCREEN_TEXT(s, 0, 0, "far away needle ");
    s.press("Esc");
    expectRestored();
}

TEST_F(ViewerSearch, InSingleScreenModeTheOccurrencesAreHighlightedWhereTheyStand) {
    Session& s = viewBytes("one needle\ntwo\nthree needle\n");
    search("/", "needle");
    EXPECT_SCREEN_TEXT(s, 0, 0, "one needle ");
    expectHighlighted(0, "needle");
    expectHighlighted(2, "needle");
    search("/", "nothing");
    EXPECT_SCREEN_TEXT(s, 24, 0, " Not found: nothing ");
    s.press("Esc");
    expectRestored();
}

}  // namespace
}  // namespace kd::test
