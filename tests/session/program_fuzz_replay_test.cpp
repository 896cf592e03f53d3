// The whole-program fuzz target's corpus, replayed as a test for builds without libFuzzer,
// and seeded random inputs beside it. As root the inputs run in a child process that has
// become the user nobody, as the fuzz target does.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include "support/program_fuzz_input.h"
#include "support/test_files.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// Runs every input in a child process; returns what broke, one line an input.
std::string replayInChild(const std::vector<std::pair<std::string, std::string>>& inputs) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::string report;
        if (!fuzz::dropRootForFuzzing()) report = "cannot leave root\n";
        for (const auto& [name, input] : inputs) {
            if (!report.empty()) break;
            const std::string problem =
                fuzz::runProgramFuzzInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
            if (!problem.empty()) report += name + ": " + problem + "\n";
        }
        const ssize_t ignored = write(pipeEnds[1], report.data(), report.size());
        (void)ignored;
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += "the replay ended with status " + std::to_string(status);
    return report;
}

TEST(ProgramFuzzCorpus, EveryStoredInputHoldsTheInvariants) {
    const fs::path corpus = fs::path(KORDANE_SOURCE_DIR) / "tests/fuzz/corpus/program";
    std::vector<std::pair<std::string, std::string>> inputs;
    if (fs::is_directory(corpus))
        for (const auto& entry : fs::directory_iterator(corpus))
            if (entry.is_regular_file()) inputs.emplace_back(entry.path().filename(), readFile(entry.path()));
    if (inputs.empty()) GTEST_SKIP() << "no fuzz corpus at " << corpus;
    EXPECT_EQ(replayInChild(inputs), "");
}

TEST(ProgramFuzzCorpus, SeededRandomInputsHoldTheInvariants) {
    std::mt19937 random(1987);
    std::vector<std::pair<std::string, std::string>> inputs;
    for (int i = 0; i < 40; ++i) {
        std::string input;
        const size_t length = 20 + random() % 300;
        for (size_t k = 0; k < length; ++k) input += char(random());
        inputs.emplace_back("random " + std::to_string(i), input);
    }
    EXPECT_EQ(replayInChild(inputs), "");
}

}  // namespace
}  // namespace kd::test
