// Files, directories and environment for tests: whole files read and written, a temporary
// directory that removes itself, an environment variable set for a scope.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kd::test {

// A new empty directory under the system's temporary directory (or under base), its name
// prefix and a unique ending, so that test runs side by side never share one.
std::filesystem::path makeTestDirectory(std::string_view prefix, const std::filesystem::path& base = {});

// The bytes a file holds; empty when it cannot be read (a missing file reads as empty).
std::string readFile(const std::filesystem::path& path);
std::vector<uint8_t> readBytes(const std::filesystem::path& path);

// Writes the file anew with exactly these bytes.
void writeFile(const std::filesystem::path& path, std::string_view bytes);
void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// A new empty directory (makeTestDirectory) removed with all it holds when the object goes.
class TestDirectory {
public:
    explicit TestDirectory(std::string_view prefix, const std::filesystem::path& base = {});
    ~TestDirectory();
    TestDirectory(const TestDirectory&) = delete;
    TestDirectory& operator=(const TestDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

private:
    std::filesystem::path path_;
};

// Sets (or, given no value, unsets) an environment variable for the life of the object,
// then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    explicit ScopedEnv(const char* name);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

}  // namespace kd::test
