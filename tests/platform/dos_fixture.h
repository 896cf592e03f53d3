// A temporary directory mapped as drive D: and made the start directory, so each test
// works on real files with the DOS services in their start-up state.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace kd::test {

constexpr uint8_t DRIVE_D = 3;

// A file system mounted on an existing directory for the life of the object, where the
// test runs as root; mounted() says whether it is there.
class MountedDisk {
public:
    ~MountedDisk() {
        if (mounted_) umount(path_.c_str());
    }
    MountedDisk(const MountedDisk&) = delete;
    MountedDisk& operator=(const MountedDisk&) = delete;
    bool mounted() const { return mounted_; }

protected:
    explicit MountedDisk(std::string path) : path_(std::move(path)) {}
    std::string path_;
    bool mounted_ = false;
};

// A 64 KB tmpfs.
class SmallDisk : public MountedDisk {
public:
    explicit SmallDisk(std::string path) : MountedDisk(std::move(path)) {
        mounted_ = geteuid() == 0 && mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
};

// An ext4 file system that stamps whole seconds only (128-byte inodes, as older and small
// file systems have), made in an image file; it needs mkfs.ext4 and a loop device too.
class SecondStampDisk : public MountedDisk {
public:
    SecondStampDisk(const std::string& image, std::string path) : MountedDisk(std::move(path)) {
        mounted_ =
            geteuid() == 0 &&
            ProgramRun({"/sbin/mkfs.ext4", "-q", "-F", "-I", "128", image, "8M"}, {}).wait().status == 0 &&
            ProgramRun({"/bin/mount", "-o", "loop", image, path_}, {}).wait().status == 0;
    }
};

class DosTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = makeTestDirectory("kd-dos").string();
        ASSERT_FALSE(root.empty());
        drives_ = std::make_unique<ScopedEnv>("KORDDRIVES", "D=" + root + extraDrives());
        dos::setHostWorkingDirectory(root);
        dos::resetDosState();
    }
    void TearDown() override {
        dos::resetDosState();
        dos::setHostWorkingDirectory("");
        drives_.reset();
        std::error_code ignored;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root, ignored);
    }
    virtual std::string extraDrives() const { return ""; }

    std::string host(const std::string& relative) const { return root + "/" + relative; }
    void writeHost(const std::string& relative, const std::string& content = "x") const {
        writeFile(host(relative), content);
    }
    void makeHostDir(const std::string& relative) const {
        std::filesystem::create_directories(host(relative));
    }
    std::string readHost(const std::string& relative) const { return readFile(host(relative)); }

    // Every name a search returns, in order, with its attribute byte.
    static std::vector<std::pair<std::string, uint8_t>> search(const std::string& pattern, uint8_t attributes,
                                                               uint16_t* endError = nullptr) {
        std::vector<std::pair<std::string, uint8_t>> found;
        dos::FindData data{};
        dos::DosStatus status = dos::findFirst(pattern, attributes, data);
        while (status.ok()) {
            found.emplace_back(data.name, data.attribute);
            status = dos::findNext(data);
        }
        if (endError) *endError = status.error;
        return found;
    }
    static std::vector<std::string> names(const std::vector<std::pair<std::string, uint8_t>>& entries) {
        std::vector<std::string> out;
        for (const auto& entry : entries) out.push_back(entry.first);
        return out;
    }

    std::string root;

private:
    std::unique_ptr<ScopedEnv> drives_;
};

}  // namespace kd::test
