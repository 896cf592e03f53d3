// The hidden temporary files the program writes beside a destination (a copy, a PDF
// document) before they take its name. Each is made and removed through its directory's
// descriptor, so a directory renamed or swapped meanwhile cannot misdirect either; a fatal
// signal removes the open ones before the program ends, and making one removes those that
// processes no longer running left in that directory.
#pragma once

#include <string>
#include <string_view>

namespace kd {

class TemporaryFile {
public:
    // Makes ".PREFIX-PID-N" in the host directory, opened for writing (mode 0666 under
    // the umask) and locked while open. False from opened() when it could not be made;
    // error() then holds the host's errno.
    TemporaryFile(const std::string& directory, std::string_view prefix);
    // Removes the file unless it was placed.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool opened() const { return fd_ >= 0; }
    int error() const { return error_; }
    int fd() const { return fd_; }
    const std::string& name() const { return name_; }

    // Closes the file now; false when the host did not take every byte (errno says why).
    bool closeChecked();
    // Renames the file to name in the same directory, over what is there; false with
    // errno set when that failed (the file is then still removed at the end).
    bool placeAs(const std::string& name);

private:
    int directoryFd_ = -1;
    int fd_ = -1;
    int error_ = 0;
    int slot_ = -1;
    std::string name_;
    bool placed_ = false;
};

// Removes every temporary file still open; async-signal-safe, for the fatal-signal paths.
void removeTemporariesNow();

}  // namespace kd
