// A CUPS queue reached through the lp command, for builds without libcups: the
// program's bytes go into `lp -d NAME -o raw` (a PDF without -o raw), started without a
// shell at the first byte written.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/lp_pipe.h"

extern char** environ;

namespace kd::dos {
namespace {

// True when a program of that name is an executable file on PATH.
bool onPath(const std::string& program) {
    const char* path = getenv("PATH");
    std::string_view rest(path ? path : "/usr/bin:/bin");
    while (true) {
        size_t end = rest.find(':');
        std::string directory(rest.substr(0, end));
        std::string candidate = (directory.empty() ? std::string(".") : directory) + "/" + program;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return true;
        if (end == std::string_view::npos) return false;
        rest.remove_prefix(end + 1);
    }
}

class LpPipeStream : public DeviceStream {
public:
    LpPipeStream(std::string queue, DocumentFormat format) : queue_(std::move(queue)), format_(format) {}
    ~LpPipeStream() override { finish(); }

    DosResult<size_t> write(const void* buffer, size_t count) override {
        if (failed_ || (pid_ < 0 && !start())) return {0, GENERAL_FAILURE};
        size_t done = 0;
        while (done < count) {
            ssize_t put = ::write(pipe_, static_cast<const char*>(buffer) + done, count - done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                failed_ = true;  // lp went away (EPIPE) or the pipe broke
                return {done, GENERAL_FAILURE};
            }
            done += static_cast<size_t>(put);
        }
        return {done, DOS_OK};
    }

    DosStatus finish() override {
        if (pid_ < 0)
            return {failed_ ? static_cast<uint16_t>(GENERAL_FAILURE) : static_cast<uint16_t>(DOS_OK)};
        close(pipe_);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        pid_ = -1;
        bool printed = !failed_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        failed_ = !printed;
        return {printed ? static_cast<uint16_t>(DOS_OK) : static_cast<uint16_t>(GENERAL_FAILURE)};
    }

    void setJobName(const std::string& name) override {
        if (pid_ < 0) title_ = name;
    }

private:
    bool start() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return !(failed_ = true);
        std::vector<std::string> words = {"lp"};
        if (!queue_.empty()) words.insert(words.end(), {"-d", queue_});
        if (!title_.empty()) words.insert(words.end(), {"-t", title_});
        if (format_ == DocumentFormat::raw) words.insert(words.end(), {"-o", "raw"});
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        int spawned = posix_spawnp(&pid, "lp", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[0]);
        if (spawned != 0) {
            close(ends[1]);
            return !(failed_ = true);
        }
        pid_ = pid;
        pipe_ = ends[1];
        return true;
    }

    std::string queue_;
    std::string title_;
    DocumentFormat format_;
    pid_t pid_ = -1;
    int pipe_ = -1;
    bool failed_ = false;
};

}  // namespace

DosResult<std::unique_ptr<DeviceStream>> openLpPipe(const std::string& queue, DocumentFormat format) {
    if (!onPath("lp")) return {nullptr, ACCESS_DENIED};
    return {std::make_unique<LpPipeStream>(queue, format), DOS_OK};
}

}  // namespace kd::dos
