#include "platform/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace kd {
namespace {

constexpr int NAME_TRIES = 100;
constexpr int SLOTS = 16;

// The open temporary files, as a fatal signal's handler reads them: plain data, a slot
// taken only once its name and descriptor are written.
enum SlotState : int { FREE, FILLING, OPEN };
struct Slot {
    std::atomic<int> state{FREE};
    int directoryFd = -1;
    char name[NAME_MAX + 1] = {};
};
Slot slots[SLOTS];

int takeSlot(int directoryFd, const std::string& name) {
    if (name.size() > NAME_MAX) return -1;
    for (int i = 0; i < SLOTS; ++i) {
        int expected = FREE;
        if (!slots[i].state.compare_exchange_strong(expected, FILLING)) continue;
        slots[i].directoryFd = directoryFd;
        std::memcpy(slots[i].name, name.c_str(), name.size() + 1);
        slots[i].state.store(OPEN);
        return i;
    }
    return -1;
}

void releaseSlot(int& slot) {
    if (slot >= 0) slots[slot].state.store(FREE);
    slot = -1;
}

// The process id in a name ".PREFIX-PID-N", or 0 when the name is not of that form.
pid_t ownerOf(std::string_view name, std::string_view prefix) {
    if (name.size() < prefix.size() + 5 || name[0] != '.' || name.substr(1, prefix.size()) != prefix ||
        name[prefix.size() + 1] != '-')
        return 0;
    name.remove_prefix(prefix.size() + 2);
    const size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return 0;
    pid_t pid = 0;
    for (char c : name.substr(0, dash)) {
        if (c < '0' || c > '9' || pid > (INT_MAX - 9) / 10) return 0;
        pid = pid * 10 + (c - '0');
    }
    for (char c : name.substr(dash + 1))
        if (c < '0' || c > '9') return 0;
    return pid;
}

// The asynchronous signals held off for a scope: a handler that removes the open temporary
// files then never runs between a file's making and its taking a slot, when it would leave
// that file behind. The signals a fault raises stay open (held, they would end the program
// without a word).
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigfillset(&held);
        for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&held, fault);
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

bool processGone(pid_t pid) { return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH; }

// A stale file: a plain file of this user that no open descriptor holds locked (a process
// of another pid namespace could still be writing it otherwise).
bool unheld(int directoryFd, const char* name) {
    struct stat info {};
    if (fstatat(directoryFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != geteuid())
        return false;
    const int fd = openat(directoryFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

// Removes the temporary files of this prefix that processes no longer running left behind
// (killed beyond catching, or the machine stopped).
void removeStale(int directoryFd, std::string_view prefix) {
    const int listingFd = fcntl(directoryFd, F_DUPFD_CLOEXEC, 0);
    if (listingFd < 0) return;
    DIR* listing = fdopendir(listingFd);
    if (!listing) {
        close(listingFd);
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        const pid_t owner = ownerOf(entry->d_name, prefix);
        if (owner > 0 && processGone(owner) && unheld(directoryFd, entry->d_name))
            unlinkat(directoryFd, entry->d_name, 0);
    }
    closedir(listing);
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& directory, std::string_view prefix) {
    static std::atomic<unsigned> serial{0};
    directoryFd_ = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd_ < 0) {
        error_ = errno;
        return;
    }
    removeStale(directoryFd_, prefix);
    const std::string stem = "." + std::string(prefix) + "-" + std::to_string(getpid()) + "-";
    const SignalsHeld held;
    for (int attempt = 0; attempt < NAME_TRIES && fd_ < 0; ++attempt) {
        name_ = stem + std::to_string(serial++);
        fd_ = openat(directoryFd_, name_.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error_ = errno;
        name_.clear();
        return;
    }
    flock(fd_, LOCK_EX | LOCK_NB);
    slot_ = takeSlot(directoryFd_, name_);
}

TemporaryFile::~TemporaryFile() {
    if (!name_.empty() && !placed_) unlinkat(directoryFd_, name_.c_str(), 0);
    releaseSlot(slot_);
    if (fd_ >= 0) close(fd_);
    if (directoryFd_ >= 0) close(directoryFd_);
}

bool TemporaryFile::closeChecked() {
    const int result = close(fd_);
    fd_ = -1;
    return result == 0;
}

bool TemporaryFile::placeAs(const std::string& name) {
    if (renameat(directoryFd_, name_.c_str(), directoryFd_, name.c_str()) != 0) return false;
    placed_ = true;
    releaseSlot(slot_);
    return true;
}

void removeTemporariesNow() {
    const int savedErrno = errno;
    for (Slot& slot : slots)
        if (slot.state.load() == OPEN) unlinkat(slot.directoryFd, slot.name, 0);
    errno = savedErrno;
}

}  // namespace kd
