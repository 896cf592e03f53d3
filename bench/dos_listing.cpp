// Listing a directory of 20,000 files through the DOS services: find-first/find-next
// over every entry, then a look-up of every name shown, as the browser does.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/names.h"

namespace {

constexpr int FILE_COUNT = 20000;

// A directory of files, a third with 8.3 names and the rest with long names that get aliases.
const std::string& listingDirectory() {
    static std::string dir = [] {
        char pattern[] = "/tmp/kd-bench-XXXXXX";
        std::string path = mkdtemp(pattern);
        for (int i = 0; i < FILE_COUNT; ++i) {
            std::string name = i % 3 == 0 ? "F" + std::to_string(i) + ".TXT"
                                          : "Quarterly report number " + std::to_string(i) + ".txt";
            std::ofstream(path + "/" + name) << i;
        }
        return path;
    }();
    return dir;
}

void startIn(const std::string& dir) {
    setenv("KORDDRIVES", ("D=" + dir).c_str(), 1);
    kd::dos::setHostWorkingDirectory(dir);
    kd::dos::resetDosState();
}

enum class LookUp { name, nameAndAttributes };

// Lists the directory and looks every name shown up again (to its host file, or to its
// attributes on the disk as well); returns the number of names.
size_t listAndLookUp(LookUp lookUp) {
    std::vector<std::string> names;
    names.reserve(FILE_COUNT);
    kd::dos::FindData data{};
    for (auto status = kd::dos::findFirst("*.*", 0x10, data); status.ok(); status = kd::dos::findNext(data))
        names.emplace_back(data.name);
    for (const std::string& name : names) {
        if (lookUp == LookUp::name)
            benchmark::DoNotOptimize(kd::dos::hostPath(name));
        else
            benchmark::DoNotOptimize(kd::dos::getAttributes(name));
    }
    return names.size();
}

// Every round starts with no table kept, as the first scan of a directory does.
void BM_ListingFirstScan(benchmark::State& state) {
    const std::string& dir = listingDirectory();
    size_t listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        startIn(dir);
        state.ResumeTiming();
        listed = listAndLookUp(LookUp::name);
    }
    state.counters["names"] = static_cast<double>(listed);
}
BENCHMARK(BM_ListingFirstScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Rescans of a directory whose table is kept: argument 0 looks up the names only, 1 also
// reads every name's attributes from the disk.
void BM_ListingRescan(benchmark::State& state) {
    LookUp lookUp = state.range(0) == 0 ? LookUp::name : LookUp::nameAndAttributes;
    startIn(listingDirectory());
    listAndLookUp(lookUp);
    size_t listed = 0;
    for (auto _ : state) listed = listAndLookUp(lookUp);
    state.counters["names"] = static_cast<double>(listed);
}
BENCHMARK(BM_ListingRescan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void removeListing() {
    std::error_code ignored;
    std::filesystem::remove_all(listingDirectory(), ignored);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    removeListing();
    return 0;
}
