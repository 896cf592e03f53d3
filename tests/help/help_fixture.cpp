/*
 * Builds the screen contents a help screen should show, runs that screen in a session and compares
 * the two, cell by cell. prepare() makes a session whose program sets up the start-up state, draws
 * a pattern, copies video memory and only then opens the screen; open() also starts it. The copy
 * and a closed flag live in one record shared by the program's thread and the test, which is sound
 * because the test reads it while the program waits. ExpectedCells::check() judges the open
 * screen, and expectRestored() judges what is left once it has closed.
 */
#include "help_fixture.h"

#include <array>

#include "core/settings.h"
#include "core/settings_file.h"
#include "core/startup_state.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "screen/mouse.h"
#include "screen/screen_fixture.h"
#include "screen/screen_writer.h"
#include "shell/program_state.h"

namespace kd::test {
namespace {

// What the program saw before the screen opened and whether it has closed; written by the
// program's thread while the test waits, read by the test while the program waits.
struct ProgramRun {
    // Video memory as character and attribute bytes in turn, in the layout expectRestored()
    // indexes.
    std::vector<uint8_t> before;
    bool closed = false;
};

// One record for the whole process, so only one session can use it at a time; prepare() empties it
// for each new one.
ProgramRun& run() {
    static ProgramRun r;
    return r;
}

std::u32string cellsOf(const std::string& utf8) {
    std::u32string cells;
    std::string_view rest(utf8);
    while (!rest.empty()) {
        char32_t ch = 0;
        // decodeUtf8() returns how many bytes it took, so a character of several bytes still makes
        // one cell.
        rest.remove_prefix(static_cast<size_t>(decodeUtf8(rest, ch)));
        cells += ch;
    }
    return cells;
}

std::string utf8Of(char32_t ch) {
    std::string out;
    // A zero cell looks blank on the screen, so it is compared as a space.
    appendUtf8(out, ch == 0 ? U' ' : ch);
    return out;
}

}  // namespace

ExpectedCells::ExpectedCells(int top, int left, int bottom, int right, uint8_t fill)
    : top_(top), left_(left), bottom_(bottom), right_(right) {
    // Both edges belong to the rectangle, hence the 1: columns 10 to 14 are five cells wide.
    const size_t width = static_cast<size_t>(right - left + 1);
    text_.assign(static_cast<size_t>(bottom - top + 1), std::u32string(width, U' '));
    attr_.assign(static_cast<size_t>(bottom - top + 1), std::vector<uint8_t>(width, fill));
}

// Touches only the border and leaves the cells inside as they were.
void ExpectedCells::frame(uint8_t attribute) {
    for (int row = top_; row <= bottom_; ++row) {
        for (int column = left_; column <= right_; ++column) {
            const bool topOrBottom = row == top_ || row == bottom_;
            const bool side = column == left_ || column == right_;
            if (!topOrBottom && !side) continue;
            char32_t glyph = topOrBottom ? U'═' : U'║';
            // A cell on a horizontal and a vertical edge at once is a corner, and its glyph
            // replaces the line drawn by the choice above.
            if (topOrBottom && side)
                glyph = row == top_ ? (column == left_ ? U'╔' : U'╗') : (column == left_ ? U'╚' : U'╝');
            text_[size_t(row - top_)][size_t(column - left_)] = glyph;
            attr_[size_t(row - top_)][size_t(column - left_)] = attribute;
        }
    }
}

void ExpectedCells::text(int row, int column, const std::string& text, uint8_t attribute) {
    // Row and column are screen positions, turned into indexes by taking off top_ and left_. The
    // text has to fit inside the rectangle, since nothing clips it.
    const std::u32string cells = cellsOf(text);
    for (size_t i = 0; i < cells.size(); ++i) {
        text_[size_t(row - top_)][size_t(column - left_) + i] = cells[i];
        attr_[size_t(row - top_)][size_t(column - left_) + i] = attribute;
    }
}

// Changes attributes only, so a bar can be laid over text already placed. Where calls overlap, the
// later one wins.
void ExpectedCells::fill(int top, int left, int bottom, int right, uint8_t attribute) {
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            attr_[size_t(row - top_)][size_t(column - left_)] = attribute;
}

void ExpectedCells::check(const Session& s) const {
    int differences = 0;
    bool textDiffers = false;
    for (int row = top_; row <= bottom_; ++row) {
        std::string want;
        for (char32_t ch : text_[size_t(row - top_)]) want += utf8Of(ch);
        const std::string shown = s.text(row, left_, right_ - left_ + 1);
        EXPECT_EQ(shown, want) << "row " << row;
        textDiffers = textDiffers || shown != want;
        // The limit of five is for the whole rectangle, so one wrong colour does not flood the
        // output. Text is still compared in every row.
        for (int column = left_; column <= right_ && differences < 5; ++column) {
            const int expected = attr_[size_t(row - top_)][size_t(column - left_)];
            if (s.attr(row, column) == expected) continue;
            ++differences;
            ADD_FAILURE() << "attribute at row " << row << ", column " << column << ": "
                          << int(s.attr(row, column)) << " instead of " << expected;
        }
    }
    // One dump at the end, however many rows or cells differ.
    if (textDiffers || differences > 0) ADD_FAILURE() << s.dump();
}

Session& HelpScreenTest::prepare(std::function<void()> screen, ScreenOptions options) {
    // The last session ends first: ending takes its console away.
    session_.reset();
    // Emptied only after the old session has ended, since its program's thread could still write
    // here until then.
    run() = ProgramRun{};
    SessionOptions o = programOptions({}, options.display);
    o.mouse = options.mouse;
    // The test colours are set after the program state is reset, so that they stand whatever the
    // reset leaves in the settings.
    o.reset = [] {
        resetProgramState();
        settings.normalColour = NORMAL;
        settings.highlightColour = HIGHLIGHT;
        settings.markColour = MARK;
        settings.cursorColour = CURSOR;
        settings.todayColour = TODAY;
    };
    // Captured by value, because the program runs after prepare() has returned and its parameters
    // are gone.
    o.program = [screen, before = options.before] {
        Console& display = console();
        detectVideo();
        StartupState& start = startupState();
        start.displayAdapter = identifyDisplayAdapter(display);
        const dos::DosVersion version = dos::dosVersion();
        start.dosVersionMajor = version.major;
        start.dosVersionMinor = version.minor;
        buildSettingsPath(display.displayType());
        resetMouse();
        setPointerShape();
        mainPointerBox();
        // Comes after the start-up record is filled, so a test can overwrite parts of it, and
        // before the copy, so its effects on the screen are not taken for the help screen's.
        if (before) before();
        fillPattern();
        moveTo(CURSOR_ROW, CURSOR_COLUMN);
        placeCursor();
        // Taken with the pattern drawn and the cursor placed, as the last step before the screen
        // opens. Anything drawn between the two would be reported as not given back.
        run().before = videoCopy();
        screen();
        run().closed = true;
        // Holds the program here so that the test can compare video memory before the session
        // ends.
        readKey();
        return 0;
    };
    session_ = std::make_unique<Session>(std::move(o));
    return *session_;
}

Session& HelpScreenTest::open(std::function<void()> screen, ScreenOptions options) {
    Session& s = prepare(std::move(screen), std::move(options));
    s.start();
    return s;
}

bool HelpScreenTest::closed() { return run().closed; }

void HelpScreenTest::expectRestored(const std::vector<std::array<int, 4>>& except) const {
    const uint8_t* video = session_->console().video();
    const std::vector<uint8_t>& before = run().before;
    // The copy is empty if the program never got as far as taking it. Stopping here keeps the loop
    // from reading beyond its end.
    ASSERT_EQ(before.size(), size_t(VIDEO_BYTES));
    int differences = 0;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            // A cell is skipped if it lies in any of the rectangles, whose four edges are all
            // included.
            bool skipped = false;
            for (const auto& [top, left, bottom, right] : except)
                skipped = skipped || (row >= top && row <= bottom && column >= left && column <= right);
            const size_t at = size_t(row * SCREEN_COLUMNS + column) * 2;
            if (skipped || (video[at] == before[at] && video[at + 1] == before[at + 1])) continue;
            // Counts every difference but names only the first five; the total follows below with
            // the dump.
            if (++differences <= 5)
                ADD_FAILURE() << "cell at row " << row << ", column " << column << " was not given back";
        }
    }
    if (differences > 0) ADD_FAILURE() << differences << " cells differ\n" << session_->dump();
}

void HelpScreenTest::expectUnchangedOutside(int top, int left, int bottom, int right) const {
    std::vector<std::array<int, 4>> except = {{top, left, bottom, right}};
    expectRestored(except);
}

}  // namespace kd::test
