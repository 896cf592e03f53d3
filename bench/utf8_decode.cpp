// The UTF-8 reading's speed alone: the corpus's texts (every folder but the code page 437
// one), held in memory, turned into code page 437 cells in the reads a file copy makes
// (64 KB less the bytes a cut sequence may hold back); the same on a text of box lines, and
// on the corpus made all ASCII.
//
//   bench_utf8_decode [--corpus=DIR] [benchmark options]
//
// The corpus is looked for at KORDANE_CORPUS, else at ../shared/corpus. KORDSIMD=sse2 measures
// the path every x86-64 processor has.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text_encoding.h"

namespace {

std::string corpusDir = std::getenv("KORDANE_CORPUS") ? std::getenv("KORDANE_CORPUS") : "../shared/corpus";

std::string corpusText() {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& folder : fs::directory_iterator(corpusDir, error)) {
        const std::string name = folder.path().filename().string();
        if (!folder.is_directory() || name == "cp437" || name == "LICENSES") continue;
        for (const fs::directory_entry& file : fs::directory_iterator(folder.path()))
            if (file.is_regular_file()) files.push_back(file.path());
    }
    std::sort(files.begin(), files.end());
    std::string text;
    for (const fs::path& path : files) {
        std::ifstream in(path, std::ios::binary);
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return text;
}

// Frames of box-drawing lines with a few words between them, 4 MB.
std::string boxText() {
    std::string frame = "\xE2\x94\x8C";
    for (int i = 0; i < 76; ++i) frame += "\xE2\x94\x80";
    frame += "\xE2\x94\x90\n\xE2\x94\x82 a caf\xC3\xA9 \xE2\x80\x9Cword\xE2\x80\x9D   \xE2\x94\x82\n";
    std::string text;
    while (text.size() < (4u << 20)) text += frame;
    return text;
}

void convertWhole(benchmark::State& state, const std::string& text) {
    if (text.empty()) {
        state.SkipWithError("no corpus: set KORDANE_CORPUS or pass --corpus=DIR");
        return;
    }
    constexpr size_t READ = 64 * 1024 - kd::Utf8ToCp437::PENDING_MAX;
    std::vector<uint8_t> out(READ + kd::Utf8ToCp437::PENDING_MAX);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t cells = 0;
    for (auto _ : state) {
        kd::Utf8ToCp437 decoder;
        cells = 0;
        for (size_t at = 0; at < text.size(); at += READ) {
            cells += decoder.convert(bytes + at, std::min(READ, text.size() - at), out.data());
            benchmark::DoNotOptimize(out.data());
        }
        cells += decoder.finish(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["cells"] = static_cast<double>(cells);
}

void BM_Corpus(benchmark::State& state) {
    static const std::string text = corpusText();
    convertWhole(state, text);
}
BENCHMARK(BM_Corpus)->Unit(benchmark::kMillisecond);

void BM_BoxLines(benchmark::State& state) {
    static const std::string text = boxText();
    convertWhole(state, text);
}
BENCHMARK(BM_BoxLines)->Unit(benchmark::kMillisecond);

// The corpus with every byte past ASCII made a letter: the floor, what the copy alone takes.
void BM_CorpusAsAscii(benchmark::State& state) {
    static const std::string text = [] {
        std::string ascii = corpusText();
        std::replace_if(
            ascii.begin(), ascii.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; }, 'x');
        return ascii;
    }();
    convertWhole(state, text);
}
BENCHMARK(BM_CorpusAsAscii)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--corpus=", 9) == 0) corpusDir = argv[i] + 9;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
