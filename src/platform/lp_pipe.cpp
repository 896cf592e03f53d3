// A CUPS queue reached through the lp command, for builds without libcups: the
// program's bytes go into `lp -d NAME -o raw` (a PDF without -o raw), started without a
// shell at the first byte written; what went wrong is in printerReport.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/cups_clients.h"
#include "platform/cups_target.h"
#include "platform/lp_pipe.h"

namespace kd::dos {
namespace {

// True when a program of that name is an executable file on PATH.
bool onPath(const std::string& program) {
    const char* path = getenv("PATH");
    std::string_view rest(path ? path : "/usr/bin:/bin");
    while (true) {
        size_t end = rest.find(':');
        std::string directory(rest.substr(0, end));
        // An empty entry in PATH stands for the current directory.
        std::string candidate = (directory.empty() ? std::string(".") : directory) + "/" + program;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return true;
        if (end == std::string_view::npos) return false;
        rest.remove_prefix(end + 1);
    }
}

constexpr int POLL_STEP_MS = 25;

void fail(std::string cause) { setPrinterReport({true, false, std::move(cause)}); }

// The program's bytes go into lp's standard input, which is never waited on: lp reads it
// only once the scheduler has taken the job, so a stalled scheduler fills the pipe and a
// write takes what fits (the caller waits for room on roomDescriptor, with its own
// time-out). lp's error output becomes the cause of a failed print.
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
            if (put < 0 && errno == EAGAIN) break;
            if (put <= 0) {
                failed_ = true;  // lp went away (EPIPE) or the pipe broke
                return {done, GENERAL_FAILURE};
            }
            done += static_cast<size_t>(put);
        }
        return {done, DOS_OK};
    }

    int roomDescriptor() const override { return pipe_; }

    DosStatus finish() override {
        if (pid_ >= 0) {
            close(std::exchange(pipe_, -1));
            const bool printed = awaitLp() && !failed_;
            failed_ = !printed;
        }
        return {failed_ ? static_cast<uint16_t>(GENERAL_FAILURE) : static_cast<uint16_t>(DOS_OK)};
    }

    void setJobName(const std::string& name) override {
        // The title goes into lp's arguments, so a name given while lp runs comes too late and is
        // dropped.
        if (pid_ < 0) title_ = name;
    }

private:
    bool start() {
        int input[2], errors[2];
        if (pipe2(input, O_CLOEXEC) != 0) return !(failed_ = true);
        if (pipe2(errors, O_CLOEXEC) != 0) {
            close(input[0]);
            close(input[1]);
            return !(failed_ = true);
        }
        std::vector<std::string> words = {"lp"};
        if (!queue_.empty()) words.insert(words.end(), {"-d", queue_});
        if (!title_.empty()) words.insert(words.end(), {"-t", title_});
        if (format_ == DocumentFormat::raw) words.insert(words.end(), {"-o", "raw"});
        const pid_t pid = startClient(std::move(words), input[0], -1, errors[1]);
        const int why = errno;
        close(input[0]);
        close(errors[1]);
        if (pid < 0) {
            close(input[1]);
            close(errors[0]);
            fail("lp cannot be started: " + std::string(strerror(why)));
            return !(failed_ = true);
        }
        fcntl(input[1], F_SETFL, O_NONBLOCK);
        fcntl(errors[0], F_SETFL, O_NONBLOCK);
        pid_ = pid;
        pipe_ = input[1];
        errors_ = errors[0];
        return true;
    }

    // Takes what lp wrote on its error output, waiting up to timeoutMs for it to write or
    // end; true once it has closed it (it ended).
    bool readErrors(int timeoutMs) {
        pollfd said{errors_, POLLIN, 0};
        if (poll(&said, 1, timeoutMs) <= 0) return false;
        char buffer[512];
        ssize_t got;
        while ((got = read(errors_, buffer, sizeof buffer)) > 0)
            said_.append(buffer, static_cast<size_t>(got));
        return got == 0;
    }

    // Waits until lp has handed the job to the scheduler or given up, within CLIENT_WAIT and
    // for as long as the user keeps waiting (asked between steps of the wait for lp
    // itself); an lp still waiting then is ended, and its job with it. True when lp ended
    // well.
    bool awaitLp() {
        const auto deadline = std::chrono::steady_clock::now() + CLIENT_WAIT;
        bool ended = false;
        bool stopped = false;
        while (!(ended = readErrors(POLL_STEP_MS))) {
            if (stopped || std::chrono::steady_clock::now() >= deadline) break;
            stopped = !waitForJobStep(POLL_STEP_MS);
        }
        // lp closes its error output only as it exits.
        if (!ended) {
            kill(pid_, SIGKILL);
            if (!stopped) noteSilentScheduler();
        }
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        pid_ = -1;
        const std::string said = firstLineOf(said_);
        close(std::exchange(errors_, -1));
        if (!ended) {
            fail(stopped ? "the print was stopped before lp had handed it to the print scheduler"
                         : silentSchedulerCause());
            return false;
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            if (failed_) fail("lp stopped reading the job before its end");
            return true;
        }
        fail(!said.empty() ? said : "lp ended with status " + std::to_string(WEXITSTATUS(status)));
        return false;
    }

    std::string queue_;
    std::string title_;
    DocumentFormat format_;
    pid_t pid_ = -1;
    int pipe_ = -1;
    int errors_ = -1;
    std::string said_;
    bool failed_ = false;
};

}  // namespace

DosResult<std::unique_ptr<DeviceStream>> openLpPipe(const std::string& queue, DocumentFormat format) {
    if (!onPath("lp")) return {nullptr, ACCESS_DENIED};
    return {std::make_unique<LpPipeStream>(queue, format), DOS_OK};
}

}  // namespace kd::dos
