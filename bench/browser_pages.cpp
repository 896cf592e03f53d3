// The browser on a directory of 20,000 files, headless: entering it (scan, sort, first
// page and home screen) and turning a page with Page Down.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "browser/browser_screen.h"
#include "browser/browser_state.h"
#include "browser/dir_table.h"
#include "browser/dir_view.h"
#include "platform/dos.h"
#include "platform/headless/headless_console.h"
#include "shell/program_state.h"

namespace {

constexpr int FILE_COUNT = 20000;

// A directory of files, a third with 8.3 names and the rest with long names that get aliases,
// in no sorted order.
const std::string& pagesDirectory() {
    static std::string dir = [] {
        char pattern[] = "/tmp/kd-bench-browser-XXXXXX";
        std::string path = mkdtemp(pattern);
        for (int i = 0; i < FILE_COUNT; ++i) {
            const int n = (i * 7919) % FILE_COUNT;
            std::string name = i % 3 == 0 ? "F" + std::to_string(n) + ".TXT"
                                          : "Quarterly report number " + std::to_string(n) + ".txt";
            std::ofstream(path + "/" + name) << i;
        }
        return path;
    }();
    return dir;
}

void startIn(const std::string& dir) {
    kd::installConsole(std::make_unique<kd::HeadlessConsole>());
    kd::resetProgramState();
    kd::dos::setHostWorkingDirectory(dir);
    kd::dos::resetDosState();
}

// Entering the directory: no name table kept, then everything up to the first page on screen.
void BM_EnterDirectoryFirstPage(benchmark::State& state) {
    const std::string& dir = pagesDirectory();
    startIn(dir);
    for (auto _ : state) {
        state.PauseTiming();
        kd::dos::resetDosState();
        state.ResumeTiming();
        if (!kd::readDirectory()) state.SkipWithError("the directory could not be read");
        kd::drawHomeScreen();
    }
    state.counters["entries"] = kd::dirTable().entryCount;
}
BENCHMARK(BM_EnterDirectoryFirstPage)->Unit(benchmark::kMillisecond);

// A rescan of the directory already entered (Ctrl-R, Ctrl-X).
void BM_RescanFirstPage(benchmark::State& state) {
    startIn(pagesDirectory());
    for (auto _ : state) {
        if (!kd::readDirectory()) state.SkipWithError("the directory could not be read");
        kd::drawHomeScreen();
    }
}
BENCHMARK(BM_RescanFirstPage)->Unit(benchmark::kMillisecond);

// Page Down with its frame and title redraw, as the key does.
void BM_PageDown(benchmark::State& state) {
    startIn(pagesDirectory());
    if (!kd::readDirectory()) state.SkipWithError("the directory could not be read");
    kd::browserState().searchEnded = false;
    for (auto _ : state) {
        kd::nextPage();
        kd::drawBrowserFrame();
    }
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
