// The program's command line run for real in a directory of the test's own: the files in
// files/, a settings file in data/ written before each run, every printer device name
// leading to a file of its own, and the binary run there as a script runs it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "support/printer_code.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace kd::test {

namespace fs = std::filesystem;

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file in files/; returns its name there.
    std::string file(const std::string& name, const std::string& bytes);
    // Writes config as the settings file (also for a program run in this process, which
    // finds it through KORDDATA).
    void writeSettings();
    // Runs the binary in files/ with the settings written first.
    ProgramResult run(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& extraEnv = {});
    // The environment of a run: the settings from data/, LPT1, LPT2 and PRN leading to
    // lpt.out, COM1 to com.out.
    std::vector<std::string> environment() const;
    Settings config;  // the settings the program starts with
    fs::path root;    // files/, data/ and the device files
    fs::path files;   // where the program runs
    fs::path lpt;     // what LPT1, LPT2 and PRN lead to

private:
    std::unique_ptr<TestDirectory> owned_;
    std::unique_ptr<ScopedEnv> kordData_;
};

}  // namespace kd::test
