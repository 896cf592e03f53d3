/*
 * Reads and writes whole files in binary, and ties a temporary directory or an environment
 * variable to the life of an object. The byte-vector functions go through the string ones, so both
 * treat files alike.
 */
#include "support/test_files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace kd::test {

namespace fs = std::filesystem;

fs::path makeTestDirectory(std::string_view prefix, const fs::path& base) {
    const fs::path parent = base.empty() ? fs::temp_directory_path() : base;
    std::string pattern = (parent / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern must be writable and afterwards holds the new
    // directory's name.
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot create a temporary directory from " << pattern;
        return {};
    }
    return pattern;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> readBytes(const fs::path& path) {
    const std::string bytes = readFile(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TestDirectory::TestDirectory(std::string_view prefix, const fs::path& base)
    : path_(makeTestDirectory(prefix, base)) {}

// The path is empty when creation failed, and then there is nothing to remove.
TestDirectory::~TestDirectory() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(const char* name) : name_(name) {
    // The value is copied before unsetenv. hadOld_ tells a variable set to an empty string from
    // one that was not set.
    if (const char* old = std::getenv(name)) old_ = old, hadOld_ = true;
    unsetenv(name);
}

// The delegated constructor saves the old value before it is overwritten here.
ScopedEnv::ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name) {
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (hadOld_)
        setenv(name_, old_.c_str(), 1);
    else
        unsetenv(name_);
}

}  // namespace kd::test
