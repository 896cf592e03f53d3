/*
 * Runs a private cupsd inside a temporary directory and drives it through the CUPS command-line
 * programs. The constructor makes the directory, start() writes the configuration there, spawns
 * the scheduler and polls it until it answers, and startForTest() does both after checking what is
 * installed. Queue set-up and queries go through client(), which points runProgram() at this
 * server's socket. Children are launched by spawn(), and a positive pid_ means a scheduler still
 * to be reaped. The scheduler acts on requests in its own time, so the wait methods ask again
 * until the state appears or a deadline passes.
 */
#include "cups_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace kd::test {
namespace {

constexpr auto START_DEADLINE = std::chrono::seconds(30);
constexpr auto JOB_DEADLINE = std::chrono::seconds(60);
constexpr auto POLL_STEP = std::chrono::milliseconds(20);

// CUPS runs a backend without arguments to list devices, and with arguments to print: the third is
// the title, the sixth a file that is absent when the job comes on standard input. For DEVICE_URI
// "capture:/tmp/a/out" the job goes to /tmp/a/out. The title and type lines are written before the
// data.
const char* const CAPTURE_BACKEND = R"(#!/bin/sh
# Appends the job to the file named after "capture:" in the device URI, its title (the
# job's name) as a line of that file's ".titles" and its document format as a line of ".type".
if [ $# -eq 0 ]; then
  echo 'direct capture "Unknown" "Capture backend for tests"'
  exit 0
fi
out="${DEVICE_URI#capture:}"
printf '%s\n' "$3" >> "$out.titles"
printf '%s\n' "$CONTENT_TYPE" >> "$out.type"
if [ -n "$6" ]; then cat "$6" >> "$out"; else cat >> "$out"; fi
)";

bool onPath(const char* program) {
    // The sbin directories are appended because an ordinary user's PATH often lacks them, and
    // spawn() looks there too.
    std::string path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    path += ":/usr/sbin:/sbin";
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find(':', at);
        // The last directory has no colon after it, so it runs to the end of the string; at then
        // becomes size() + 1 and the loop ends.
        if (end == std::string::npos) end = path.size();
        std::string candidate = path.substr(at, end - at) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, int outputFd) {
    // The extra variables come before the inherited ones, so a lookup that takes the first match
    // finds LC_ALL=C even when the test itself runs with another LC_ALL.
    std::vector<std::string> envStrings(extraEnv);
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    std::vector<char*> envp, args;
    // Pointers are taken only once the vector is complete: a later insertion could move the
    // strings and leave them dangling. Both string vectors must live until posix_spawnp returns.
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> copy(argv);
    for (auto& s : copy) args.push_back(s.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0) {
        // The duplicates on 1 and 2 stay open across exec, while outputFd itself, which the
        // callers open with O_CLOEXEC, closes there.
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
        posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    // Look in the system directories too: cupsd and lpadmin live in sbin.
    std::string program = argv[0];
    // A bare name found in one of these directories is run from there, ahead of PATH; a name with
    // a slash is used as it stands. The child's argv[0] keeps the name the caller gave.
    for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"})
        if (program.find('/') == std::string::npos && access((dir + argv[0]).c_str(), X_OK) == 0) {
            program = dir + argv[0];
            break;
        }
    // posix_spawnp returns an error number, with 0 for success, and does not report through errno.
    int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

}  // namespace

int runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
               std::string* output) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    pid_t pid = spawn(argv, extraEnv, pipeFds[1]);
    // While the parent holds a write end, read() below would never report end of file.
    close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    // Output is drained before waiting: a child that fills the pipe would block and never exit if
    // waitpid came first. When spawn() failed there is no writer left, so the loop ends at once
    // with empty text.
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
    if (output) *output = text;
    if (pid < 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A program killed by a signal gives -1, the same as one that could not start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t startProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                   const std::string& logFile) {
    // Append mode lets several programs share one log without overwriting each other's lines.
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) return -1;
    const pid_t pid = spawn(argv, extraEnv, log);
    close(log);
    return pid;
}

void endProgram(pid_t& pid) {
    // kill() with 0 or -1 would signal the whole process group or every process it may reach, so
    // these values must stop here.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // Once reaped, the number may be given to another process; forgetting it makes a second call
    // do nothing.
    pid = -1;
}

CupsServer::CupsServer() {
    // mkdtemp writes the final name into this array, so it must be writable. On failure dir_ stays
    // empty, which start() reports and the destructor takes as nothing to remove.
    char pattern[] = "/tmp/kd-cups-XXXXXX";
    if (mkdtemp(pattern)) dir_ = pattern;
    socket_ = dir_ + "/cups.sock";
}

CupsServer::~CupsServer() {
    // The scheduler must have ended before its directory goes, or it could still write files there
    // during the removal.
    stop();
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

bool CupsServer::available() { return onPath("cupsd") && onPath("lpstat") && onPath("lpadmin"); }

bool writeWhole(dos::DeviceStream& stream, const std::string& bytes, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (size_t at = 0; at < bytes.size();) {
        const auto put = stream.write(bytes.data() + at, bytes.size() - at);
        if (!put.ok()) return false;
        at += put.value;
        // The deadline counts only when the device takes nothing. If 4 of 10 bytes are taken, the
        // next write starts at byte 4 without looking at the clock.
        if (put.value > 0) continue;
        if (std::chrono::steady_clock::now() >= until || stream.roomDescriptor() < 0) return false;
        // Waits at most 100 ms for room, then tries the write again whatever poll says, so the
        // deadline is looked at regularly.
        pollfd room{stream.roomDescriptor(), POLLOUT, 0};
        poll(&room, 1, 100);
    }
    return true;
}

std::unique_ptr<CupsServer> CupsServer::startForTest(std::string& whyNot) {
    if (!available()) {
        whyNot = "cupsd, lpstat or lpadmin is not installed";
        return nullptr;
    }
    auto server = std::make_unique<CupsServer>();
    std::string reason;
    if (!server->start(reason)) {
        whyNot = "cannot start a private cupsd: " + reason;
        return nullptr;
    }
    return server;
}

bool CupsServer::writeConfiguration(std::string& whyNot) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const char* sub : {"state", "cache", "spool", "tmp", "log", "bin/backend"})
        fs::create_directories(dir_ + "/" + sub, error);
    // ServerBin is the private bin directory, so the scheduler sees only the backends placed
    // there; its helper programs are reached through links to the installed ones.
    fs::create_directory_symlink("/usr/lib/cups/daemon", dir_ + "/bin/daemon", error);
    // The filters of queues with drivers, and the backend of driverless ones.
    if (!error) fs::create_directory_symlink("/usr/lib/cups/filter", dir_ + "/bin/filter", error);
    if (!error) fs::create_symlink("/usr/lib/cups/backend/ipp", dir_ + "/bin/backend/ipp", error);
    // Filters run as the scheduler's user, not as root.
    fs::permissions(dir_ + "/tmp", fs::perms::all | fs::perms::sticky_bit, error);
    if (error) {
        whyNot = "cannot link the CUPS daemon programs: " + error.message();
        return false;
    }
    // Every path lies under dir_, which keeps the scheduler off the system's spool and logs. The
    // temporary stream closes at the end of the statement, so the file is complete before cupsd
    // reads it.
    std::ofstream(dir_ + "/cups-files.conf")
        << "ServerRoot " << dir_ << "\nStateDir " << dir_ << "/state\nServerBin " << dir_ << "/bin\nCacheDir "
        << dir_ << "/cache\nRequestRoot " << dir_ << "/spool\nTempDir " << dir_ << "/tmp\nAccessLog " << dir_
        << "/log/access_log\nErrorLog " << dir_ << "/log/error_log\nPageLog " << dir_ << "/log/page_log\n";
    // Listening on a socket file alone takes no network port, so servers can run side by side. The
    // open policy lets lpadmin work without a password, and abort-job drops a failed job instead
    // of stopping its queue.
    std::ofstream(dir_ + "/cupsd.conf")
        << "Listen " << socket_
        << "\nBrowsing No\nErrorPolicy abort-job\nDefaultAuthType None\nWebInterface No\n"
           "LogLevel warn\n"
           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
           "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n"
           "  </Limit>\n</Policy>\n";
    std::string backend = dir_ + "/bin/backend/capture";
    std::ofstream(backend) << CAPTURE_BACKEND;
    // cupsd runs a backend as root only when no one else may run it.
    chmod(backend.c_str(), geteuid() == 0 ? 0700 : 0755);
    return true;
}

bool CupsServer::start(std::string& whyNot) {
    if (dir_.empty()) {
        whyNot = "no temporary directory";
        return false;
    }
    if (!writeConfiguration(whyNot)) return false;
    // With -f cupsd stays in the foreground, so pid_ is the scheduler itself and can be signalled
    // and waited for.
    pid_ = spawn({"cupsd", "-f", "-c", dir_ + "/cupsd.conf", "-s", dir_ + "/cups-files.conf"}, {}, -1);
    if (pid_ < 0) {
        whyNot = "cupsd did not start";
        return false;
    }
    auto deadline = std::chrono::steady_clock::now() + START_DEADLINE;
    while (std::chrono::steady_clock::now() < deadline) {
        std::string output;
        // The words decide, not the exit status; client() sets LC_ALL=C so that they are in
        // English.
        client({"lpstat", "-r"}, &output);
        if (output.find("scheduler is running") != std::string::npos &&
            output.find("not running") == std::string::npos)
            return true;
        int status = 0;
        // Noticing an early exit saves waiting out the deadline. The child is reaped here, so pid_
        // is cleared to keep stop() from signalling a number no longer ours.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            whyNot = "cupsd ended at start-up";
            return false;
        }
        std::this_thread::sleep_for(POLL_STEP);
    }
    whyNot = "cupsd did not answer in time";
    stop();
    return false;
}

void CupsServer::stop() { endProgram(pid_); }

int CupsServer::client(std::vector<std::string> argv, std::string* output) const {
    return runProgram(argv, {"CUPS_SERVER=" + socket_, "LC_ALL=C"}, output);
}

bool CupsServer::addRawQueue(const std::string& name, const std::string& captureFile) {
    // Naming neither a PPD nor a model leaves the queue raw. The -E must follow -p to enable the
    // queue; ahead of it, it would ask for encryption.
    return client({"lpadmin", "-p", name, "-E", "-v", "capture:" + captureFile}) == 0;
}

bool CupsServer::addDriverQueue(const std::string& name, const std::string& captureFile,
                                const std::string& ppd) {
    return client({"lpadmin", "-p", name, "-E", "-v", "capture:" + captureFile, "-P", ppd}) == 0 &&
           waitForDriver(name);
}

bool CupsServer::addDriverlessQueue(const std::string& name, const std::string& uri) {
    // The "everywhere" model is built from what the printer answers, so the printer at uri must
    // already be running.
    return client({"lpadmin", "-p", name, "-E", "-v", uri, "-m", "everywhere"}) == 0 && waitForDriver(name);
}

// lpadmin returns before the scheduler has taken the queue's driver: for a few milliseconds
// more the new queue still calls itself a raw one, and a job sent then is raw.
bool CupsServer::waitForDriver(const std::string& name) const {
    auto deadline = std::chrono::steady_clock::now() + START_DEADLINE;
    while (std::chrono::steady_clock::now() < deadline) {
        std::string options;
        // The attribute must be present as well as different from the raw name, or a listing
        // without it would pass for a queue with a driver.
        if (client({"lpoptions", "-p", name}, &options) == 0 &&
            options.find("printer-make-and-model=") != std::string::npos &&
            options.find("printer-make-and-model='Local Raw Printer'") == std::string::npos)
            return true;
        std::this_thread::sleep_for(POLL_STEP);
    }
    return false;
}

bool CupsServer::waitUntilJobsDone() const {
    auto deadline = std::chrono::steady_clock::now() + JOB_DEADLINE;
    while (std::chrono::steady_clock::now() < deadline) {
        std::string output;
        // Success is required too, since blank output alone does not prove that the server was
        // asked. With no jobs sent yet this is true at once, so send the job first.
        if (client({"lpstat", "-W", "not-completed", "-o"}, &output) == 0 &&
            output.find_first_not_of(" \n") == std::string::npos)
            return true;
        std::this_thread::sleep_for(POLL_STEP);
    }
    return false;
}

bool CupsServer::waitUntilPrinting(const std::string& queue) const {
    auto deadline = std::chrono::steady_clock::now() + JOB_DEADLINE;
    while (std::chrono::steady_clock::now() < deadline) {
        std::string output;
        if (client({"lpstat", "-p", queue}, &output) == 0 && output.find("now printing") != std::string::npos)
            return true;
        std::this_thread::sleep_for(POLL_STEP);
    }
    return false;
}

int CupsServer::jobCount() const {
    std::string output;
    // "-W all" includes finished jobs, and lpstat prints one line a job, so two newlines mean two
    // jobs and empty output means none.
    client({"lpstat", "-W", "all", "-o"}, &output);
    int lines = 0;
    for (char c : output) lines += c == '\n';
    return lines;
}

}  // namespace kd::test
