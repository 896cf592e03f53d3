// The command loop with the program's commands, run against the headless console on a
// temporary directory mapped as drive D: (its root), for the file operations' screens.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "browser/page_grid.h"
#include "platform/dos_fixture.h"
#include "support/session.h"

namespace kd::test {

class FileOpsSession : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // More drive mappings after D:, as ";E=/path;F=/path".
    virtual std::string extraDrives() const { return ""; }

    // Starts the program; before changes the program state first.
    Session& start(const std::function<void()>& before = {});
    // Moves the cursor onto the entry shown as name (Home, then Down), or fails the test.
    void cursorTo(const std::string& name);
    // Moves onto name and tags it with Space.
    void tag(const std::string& name);
    // Opens the File pull-down and copies (C) or moves (M) the tagged files to target.
    static void copyTaggedTo(Session& s, const char* item, const std::string& target);
    // The cell showing name, or row 0 when none does.
    GridCell cellOf(const std::string& name) const;
    // The mark character of the cell showing name.
    std::string markOf(const std::string& name) const;

    std::filesystem::path path(const std::string& relative) const { return dir_ / relative; }
    void makeFile(const std::string& relative, const std::string& content = "x") const;
    void makeDirectory(const std::string& relative) const;
    std::string readFile(const std::string& relative) const;
    bool exists(const std::string& relative) const;

    std::filesystem::path dir_;
    std::unique_ptr<Session> session_;

private:
    std::unique_ptr<ScopedEnv> drives_;
};

}  // namespace kd::test
