// One directory scan of the browser, headless, timed once per run so that a script can
// alternate it with another program's run: entering the directory (no name table kept:
// read, look at every entry, sort, first page and home screen), then a rescan of it as
// Ctrl-R makes.
//
//   bench_dir_scan --dir=PATH [benchmark options]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "browser/browser_screen.h"
#include "browser/dir_table.h"
#include "browser/dir_view.h"
#include "platform/dos.h"
#include "platform/headless/headless_console.h"
#include "shell/program_state.h"

namespace {

std::string scanDirectory;

void startIn(const std::string& dir) {
    kd::installConsole(std::make_unique<kd::HeadlessConsole>());
    kd::resetProgramState();
    kd::dos::setHostWorkingDirectory(dir);
    kd::dos::resetDosState();
}

// The time of one readDirectory and home screen, in seconds.
double timedFirstPage() {
    const auto start = std::chrono::steady_clock::now();
    const bool read = kd::readDirectory();
    kd::drawHomeScreen();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return read ? elapsed.count() : -1;
}

void reportTime(benchmark::State& state, double seconds) {
    if (seconds < 0) state.SkipWithError("the directory could not be read");
    state.SetIterationTime(seconds < 0 ? 0 : seconds);
    state.counters["entries"] = kd::dirTable().entryCount;
}

// The first page of a directory no table is kept for, as entering it does.
void BM_FirstPage(benchmark::State& state) {
    for (auto _ : state) {
        startIn(scanDirectory);
        reportTime(state, timedFirstPage());
    }
}
BENCHMARK(BM_FirstPage)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A rescan of the directory just entered.
void BM_Rescan(benchmark::State& state) {
    for (auto _ : state) {
        startIn(scanDirectory);
        timedFirstPage();
        reportTime(state, timedFirstPage());
    }
}
BENCHMARK(BM_Rescan)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--dir=", 6) == 0) scanDirectory = argv[i] + 6;
    if (scanDirectory.empty()) {
        std::fprintf(stderr, "usage: bench_dir_scan --dir=PATH [benchmark options]\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
