// The terminal console's costs: a key poll with no key pending, and the bytes the
// renderer sends for one changed cell and for full repaints of busy screens.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_console.h"

namespace kd {
namespace {

// Times a million key polls on an idle console and counts the bytes a Renderer puts out for frames
// built in memory. The frame builders paint in layers through setCell, later writes replacing
// earlier ones. fullRepaint starts each round with a new Renderer, while the two change benchmarks
// first render a base frame, so that the measured call has a previous screen to compare with. Only
// the key poll needs the pseudo-terminal, whose output has to be drained between rounds.
constexpr int KEY_POLLS = 1'000'000;

// A pseudo-terminal of 80 x 25 whose other side nobody reads but this program.
struct Pty {
    int master = -1;
    std::string path;
    // A failed step returns early with path still empty, which is what the caller tests; a master
    // opened by then is still closed by the destructor.
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        path = ptsname(master);
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        ioctl(master, TIOCSWINSZ, &ws);
        // Lets drain() stop: with nothing left, read returns -1 at once instead of blocking.
        fcntl(master, F_SETFL, O_NONBLOCK);
    }
    ~Pty() {
        if (master >= 0) close(master);
    }
    void drain() const {
        char chunk[65536];
        while (read(master, chunk, sizeof chunk) > 0) {}
    }
};

void keyWaitingWithNoKey(benchmark::State& state) {
    // Declared before tty and con, so it is destroyed after them and the master side stays open
    // while they shut down.
    Pty pty;
    Tty tty;
    if (pty.path.empty() || !tty.open(pty.path.c_str())) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    TerminalConsole con(tty, TerminalOptions{});
    con.idle(0);
    pty.drain();
    for (auto _ : state) {
        int seen = 0;
        for (int i = 0; i < KEY_POLLS; ++i) seen += con.keyWaiting();
        // The sum is handed over so that the compiler cannot drop the polls as unused.
        benchmark::DoNotOptimize(seen);
        state.PauseTiming();
        pty.drain();
        state.ResumeTiming();
    }
    state.SetLabel("time is for 1,000,000 calls");
}
// One iteration is a million polls, so the milliseconds reported read directly as nanoseconds per
// call: 50 ms means 50 ns.
BENCHMARK(keyWaitingWithNoKey)->Unit(benchmark::kMillisecond)->Iterations(10);

// Cells lie row by row, two bytes each, character first. At 80 columns, row 1 column 2 is cell 82,
// bytes 164 and 165. Row and column are not checked, so callers must stay on the screen.
void setCell(Frame& frame, int row, int column, uint8_t character, uint8_t attribute) {
    frame.cells[(row * SCREEN_COLUMNS + column) * 2] = character;
    frame.cells[(row * SCREEN_COLUMNS + column) * 2 + 1] = attribute;
}

Frame blankFrame(uint8_t attribute) {
    Frame frame;
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column) setCell(frame, row, column, ' ', attribute);
    return frame;
}

// A screen like the program's busiest: a menu bar, a framed grid of names in several
// colours with a highlight bar, an information line, box drawing everywhere.
Frame browserLikeFrame() {
    Frame frame = blankFrame(0x17);
    for (int column = 0; column < SCREEN_COLUMNS; ++column) setCell(frame, 0, column, ' ', 0x70);
    const std::string menu = " File  View  Print  Dir  Setup  Help  Quit";
    for (size_t i = 0; i < menu.size(); ++i)
        setCell(frame, 0, static_cast<int>(i), static_cast<uint8_t>(menu[i]), 0x70);
    // Recolours every sixth column from 1 to 37 and keeps the glyph already there, which breaks
    // the bar into several attribute runs.
    for (int i = 1; i < 40; i += 6)
        setCell(frame, 0, i, static_cast<uint8_t>(menu[static_cast<size_t>(i)]), 0x74);
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
        setCell(frame, 1, column, 0xCD, 0x1B);
        setCell(frame, 22, column, 0xCD, 0x1B);
    }
    for (int row = 1; row <= 22; ++row) {
        setCell(frame, row, 0, 0xBA, 0x1B);
        setCell(frame, row, 79, 0xBA, 0x1B);
    }
    // The corners come last because the sides have just overwritten both ends of the horizontal
    // lines.
    setCell(frame, 1, 0, 0xC9, 0x1B), setCell(frame, 1, 79, 0xBB, 0x1B);
    setCell(frame, 22, 0, 0xC8, 0x1B), setCell(frame, 22, 79, 0xBC, 0x1B);
    const std::string names[] = {"README.TXT", "CHAPTER1.DOC", "NOTES.TXT", "MEETIN~1.TXT", "CONFIG.SYS"};
    for (int row = 2; row < 22; ++row) {
        for (int slot = 0; slot < 5; ++slot) {
            const std::string& name = names[(row + slot) % 5];
            // The sum of row and slot runs from 2 to 25: 7, 14 and 21 give 0x1E, multiples of 5
            // give 0x1A, the rest 0x1F.
            const uint8_t attribute = (row + slot) % 7 == 0 ? 0x1E : (row + slot) % 5 == 0 ? 0x1A : 0x1F;
            for (size_t i = 0; i < name.size(); ++i)
                setCell(frame, row, 2 + slot * 15 + static_cast<int>(i), static_cast<uint8_t>(name[i]),
                        attribute);
            // The marker stands 13 columns into its slot, clear of the longest name (12
            // characters). Row 2, slot 2 gives 8, a multiple of 4, so one lands in column 45.
            if ((row * 3 + slot) % 4 == 0) setCell(frame, row, 2 + slot * 15 + 13, 0x10, 0x1C);
        }
    }
    // Has to follow the names, since it reads back the glyphs of row 9 and changes only their
    // attribute.
    for (int column = 2; column < 15; ++column)
        setCell(frame, 9, column, frame.cells[(9 * 80 + column) * 2], 0x70);
    const std::string info = " README.TXT   12,345 bytes   20-12-2026  05:12   Free 1,234,567,890";
    for (size_t i = 0; i < info.size(); ++i)
        setCell(frame, 23, static_cast<int>(i), static_cast<uint8_t>(info[i]), 0x30);
    return frame;
}

// The console's test card: every glyph, and every attribute as two hex digits.
Frame testCardFrame() {
    Frame frame = blankFrame(0x07);
    // Code 0xA5 goes to row 12: its glyph in column 14, and the digits A and 5 in columns 54 and
    // 55, drawn in attribute 0xA5.
    for (int code = 0; code < 256; ++code) {
        setCell(frame, 2 + code / 16, 4 + 2 * (code % 16), static_cast<uint8_t>(code), 0x07);
        const char* digits = "0123456789ABCDEF";
        setCell(frame, 2 + code / 16, 44 + 2 * (code % 16), static_cast<uint8_t>(digits[code / 16]),
                static_cast<uint8_t>(code));
        setCell(frame, 2 + code / 16, 45 + 2 * (code % 16), static_cast<uint8_t>(digits[code % 16]),
                static_cast<uint8_t>(code));
    }
    return frame;
}

// The worst case: every cell a different glyph in a different attribute from its neighbour.
Frame everyCellDifferentFrame() {
    Frame frame;
    unsigned x = 1;
    for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS; ++i) {
        // Unsigned arithmetic wraps, and the fixed start value gives the same frame on every run.
        // The first cell gets glyph 0xB0 and attribute 0x46; the mask keeps bit 7 clear.
        x = x * 1103515245u + 12345u;
        frame.cells[i * 2] = static_cast<uint8_t>(0xB0 + i % 48);
        frame.cells[i * 2 + 1] = static_cast<uint8_t>((x >> 16) & 0x7F);
    }
    return frame;
}

void fullRepaint(benchmark::State& state, Frame (*make)()) {
    const Frame frame = make();
    size_t bytes = 0;
    for (auto _ : state) {
        // Built inside the timed loop, so that no round can profit from what an earlier one drew;
        // its construction is part of the time.
        Renderer renderer;
        std::string out;
        renderer.render(frame, out);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(fullRepaint, browserLike, browserLikeFrame);
BENCHMARK_CAPTURE(fullRepaint, testCard, testCardFrame);
BENCHMARK_CAPTURE(fullRepaint, everyCellDifferent, everyCellDifferentFrame);

// One cell changes to a new character in a new attribute, away from where the last
// drawing left the terminal's cursor: one move, one SGR, one glyph.
void oneChangedCell(benchmark::State& state) {
    const Frame base = browserLikeFrame();
    size_t bytes = 0;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Renderer renderer;
        std::string out;
        renderer.render(base, out);
        Frame next = base;
        // Rows stay within 3 to 21 and columns within 7 to 76; turn 1 changes row 4, column 18.
        const int row = 3 + turn % 19, column = 7 + (turn * 11) % 70;
        // The base frame has no 0xDB anywhere, so the cell really changes on every turn.
        setCell(next, row, column, 0xDB, turn % 2 ? 0x4E : 0xCF);
        ++turn;
        // Drops the base frame's bytes, so that only the single change is counted.
        out.clear();
        state.ResumeTiming();
        renderer.render(next, out);
        // Keeps the largest output over all the positions tried.
        bytes = std::max(bytes, out.size());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(oneChangedCell);

void unchangedFrame(benchmark::State& state) {
    const Frame frame = browserLikeFrame();
    Renderer renderer;
    std::string out;
    // Gives the renderer its baseline outside the timing; every timed call then gets the identical
    // frame.
    renderer.render(frame, out);
    for (auto _ : state) {
        out.clear();
        renderer.render(frame, out);
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(unchangedFrame);

}  // namespace
}  // namespace kd

BENCHMARK_MAIN();
