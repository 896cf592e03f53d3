// The bash completion, run in bash as readline would call it: the long options, the print
// modes after --mode, the devices after --device and the queues of a real CUPS scheduler
// after cups:, each cut where readline breaks the word; files are left to readline.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/cups_server.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

const std::string SCRIPT = (fs::path(KORDANE_SOURCE_DIR) / "completion" / "kordane").string();

class Completion : public ::testing::Test {
protected:
    void SetUp() override {
        bash_ = programOnPath("bash");
        if (bash_.empty()) GTEST_SKIP() << "bash is not installed";
    }

    // The candidates the completion offers for a command line typed up to its end, one a
    // line, in the order offered.
    std::string complete(const std::string& line) const {
        const std::string program =
            "source \"$0\"; COMP_LINE=$1; COMP_POINT=${#COMP_LINE}; COMPREPLY=(); _kordane;"
            " printf '%s\\n' \"${COMPREPLY[@]}\"";
        std::vector<std::string> env;
        if (server_) env.push_back("CUPS_SERVER=" + server_->socketPath());
        const ProgramResult result = ProgramRun({bash_, "-c", program, SCRIPT, line}, env).wait();
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "") << line;
        return result.out == "\n" ? "" : result.out;
    }

    std::string bash_;
    std::unique_ptr<CupsServer> server_;
};

TEST_F(Completion, OptionsModesAndDevices) {
    struct Case {
        const char* line;
        const char* offered;
    };
    for (const Case& c : {
             Case{"kordane --",
                  "--print\n--preview\n--format\n--mode\n--copies\n--device\n--pdf\n"
                  "--check-terminal\n--help\n--version\n"},
             {"kordane --pr", "--print\n--preview\n"},
             {"kordane --print --mo", "--mode\n"},
             {"kordane --mode ", "0\n1\n2\n3\n"},
             {"kordane --format --mode 2", "2\n"},
             // readline breaks the word at "=" and ":"; each candidate is what follows.
             {"kordane --mode=", "0\n1\n2\n3\n"},
             {"kordane --device LP", "LPT1\nLPT2\nLPT3\n"},
             {"kordane --device co", "COM1\nCOM2\nCOM3\nCOM4\n"},
             {"kordane --device=N", "NUL\n"},
             {"kordane --device pdf:", "cups:\n"},
             {"kordane --copies ", ""},
             {"kordane --print rep", ""},  // a file: readline's own completion
             {"kordane --device ./", ""},  // a path: readline's too
         }) {
        EXPECT_EQ(complete(c.line), c.offered) << c.line;
    }
}

TEST_F(Completion, CupsQueuesFollowCups) {
    std::string whyNot;
    server_ = CupsServer::startForTest(whyNot);
    if (!server_) GTEST_SKIP() << whyNot;
    TestDirectory captures("kd-completion");
    ASSERT_TRUE(server_->addRawQueue("Office", (captures / "office").string()));
    ASSERT_TRUE(server_->addRawQueue("Lab_2", (captures / "lab").string()));
    EXPECT_EQ(complete("kordane --device cups:"), "Lab_2\nOffice\n");
    EXPECT_EQ(complete("kordane --print --device cups:Of"), "Office\n");
    EXPECT_EQ(complete("kordane --device=cups:L"), "Lab_2\n");
    EXPECT_EQ(complete("kordane --device pdf:cups:O"), "Office\n");
    EXPECT_EQ(complete("kordane --device cu"), "cups:\ncups:Lab_2\ncups:Office\n");
}

TEST_F(Completion, FilesAreLeftToReadline) {
    const ProgramResult registered =
        ProgramRun({bash_, "-c", "source \"$0\"; complete -p kordane", SCRIPT}, {}).wait();
    EXPECT_EQ(registered.out, "complete -o bashdefault -o default -F _kordane kordane\n");
}

}  // namespace
}  // namespace kd::test
