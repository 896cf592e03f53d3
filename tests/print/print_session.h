// The whole program printing for real in a directory of the test's own: a settings file
// written before start-up (the output device a file outside the listed directory), keys
// and clicks through the headless harness, and the device file read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/settings.h"
#include "support/printer_code.h"
#include "support/session.h"
#include "support/test_files.h"

namespace kd::test {

namespace fs = std::filesystem;

class PrintSession : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file in the listed directory.
    std::string file(const std::string& name, const std::string& bytes);
    // Writes config as the settings file and starts the program on its main screen.
    Session& start();
    // The bytes the output device (a file) holds; empty when it was never created.
    std::string printed() const;
    // The cursor on the listed entry at index (0 is ".", 1 is "..", the files follow in
    // name order), by Home and Down.
    void cursorTo(int index);
    // Tags the entry at index with Space.
    void tag(int index);
    // Whether the grid shows the entry at index tagged (its mark ◄, or ← when dated today).
    bool taggedOnScreen(int index) const;
    // The keys of text typed one at a time, then Enter.
    void enter(const std::string& text);
    // P, P with an Esc waiting behind the second P: the run stops at its first byte and the
    // Esc dialog asks what to stop.
    void printWithEscWaiting();
    Settings config;     // the settings the program starts with
    fs::path root;       // holds the listed directory, the settings and the device
    fs::path listed;     // the program's start directory
    std::string device;  // the output device, a file named in outputDevice
    std::unique_ptr<Session> session;

private:
    std::unique_ptr<TestDirectory> owned_;
    std::unique_ptr<ScopedEnv> kordData_;
};

// Lines "L001" to "Lnnn", each ended by a line feed.
std::string numberedLines(int count);
// The same lines from first to last as the printer gets them, joined by CR LF.
std::string printedLines(int first, int last);

}  // namespace kd::test
