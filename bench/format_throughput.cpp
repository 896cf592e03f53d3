// The line formatter's speed in counting-only mode (the page-count preview's way of
// running: every byte formatted, nothing written) over a generated 200 MB text file, in
// each print mode, read in large blocks and formatted in the print job's 2560-byte chunks.
//
//   bench_format_throughput [--file=PATH] [--megabytes=N] [benchmark options]
//
// The file is generated once (realistic lines of words, tabs, runs of blank lines, form
// feeds) and kept for the next run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "core/settings.h"
#include "format/line_formatter.h"
#include "format/print_job_state.h"
#include "format/print_reset.h"

namespace {

std::string benchFile = "/tmp/kordane-bench-200mb.txt";
long long benchMegabytes = 200;

// Writes the text in 1 MB pieces: lines of 0 to 110 characters of words, some indented
// by a tab, some with tabs between columns, runs of empty lines, a form feed every page.
void generateText(const std::string& path, long long bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return;
    std::mt19937 random(12345);
    std::string piece;
    long long total = 0;
    int lineOnPage = 0;
    static const char* const words[] = {"the",  "printer",   "page", "of",    "and",   "margin",    "a",
                                        "line", "formatter", "tab",  "to",    "is",    "header",    "for",
                                        "with", "copies",    "in",   "text,", "mode.", "file-name", "on_off"};
    while (total < bytes) {
        piece.clear();
        while (piece.size() < (1u << 20)) {
            const unsigned roll = random() % 100;
            if (++lineOnPage == 60) {
                piece += "\f\n";
                lineOnPage = 0;
            } else if (roll < 12) {
                piece += roll < 3 ? "\n\n\n" : "\n";
            } else {
                if (roll < 22) piece += '\t';
                const size_t length = 20 + random() % 91;
                const size_t start = piece.size();
                while (piece.size() - start < length) {
                    piece += words[random() % (sizeof words / sizeof *words)];
                    piece += random() % 17 == 0 ? '\t' : ' ';
                }
                piece.back() = '\n';
            }
        }
        std::fwrite(piece.data(), 1, piece.size(), out);
        total += static_cast<long long>(piece.size());
    }
    std::fclose(out);
}

long long fileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long long>(in.tellg()) : -1;
}

void ensureFile() {
    const long long wanted = benchMegabytes * 1000 * 1000;
    if (fileSize(benchFile) >= wanted) return;
    generateText(benchFile, wanted);
}

// The peak resident size of this process in kB, from the kernel's report.
long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Formats the whole file once in counting-only mode; returns the bytes read.
long long countPages(int mode) {
    kd::resetSettings();
    kd::resetPrintState();
    kd::settings.printMode = static_cast<uint8_t>(mode);
    kd::PrintJob& job = kd::printJobState();
    job.countingOnly = true;
    std::FILE* in = std::fopen(benchFile.c_str(), "rb");
    if (!in) return 0;
    kd::prepareFileCopy(false);
    // Read in large blocks, formatted in the print job's chunks.
    constexpr size_t BLOCK = 100 * kd::CHUNK_SIZE;
    static uint8_t block[BLOCK];
    long long total = 0;
    for (size_t read; (read = std::fread(block, 1, BLOCK, in)) > 0;) {
        kd::formatBlock(block, read, kd::CHUNK_SIZE);
        total += static_cast<long long>(read);
    }
    std::fclose(in);
    kd::finishFileText();
    benchmark::DoNotOptimize(job.pageNumber);
    return total;
}

void BM_CountPages(benchmark::State& state) {
    ensureFile();
    const int mode = static_cast<int>(state.range(0));
    long long bytes = 0;
    uint32_t pages = 0;
    for (auto _ : state) {
        bytes += countPages(mode);
        pages = kd::printJobState().pageNumber;
    }
    state.SetBytesProcessed(bytes);
    state.counters["pages"] = pages;
    state.counters["peak_rss_kb"] = static_cast<double>(peakResidentKb());
}
BENCHMARK(BM_CountPages)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--file=", 7) == 0) benchFile = argv[i] + 7;
        if (std::strncmp(argv[i], "--megabytes=", 12) == 0) benchMegabytes = std::atoll(argv[i] + 12);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
