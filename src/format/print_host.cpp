#include "format/print_host.h"

#include "format/print_job_state.h"

namespace kd {
namespace {

// The host of a run with no screen: no keys, no page display, every sheet goes on.
class QuietHost : public PrintHost {
public:
    bool checkForEsc() override { return false; }
    void showPageNumber(uint32_t) override {}
    bool promptNextSheet() override { return false; }
};

QuietHost quietHost;
PrintHost* installedHost = &quietHost;

// A device's wait for its print job's end is a wait for a busy device too.
bool hostKeepsWaitingForJob() { return installedHost->keepWaitingForDevice(); }

}  // namespace

void PrintHost::measureLeftMargin(const char*, dos::Handle handle) {
    FileStats stats;
    const bool read = analyseFileStart(handle, stats);
    dos::seekFile(handle, 0, dos::SeekFrom::start);
    if (!read) return;
    stats.leftMarginWidth = shownLeftMargin(stats);
    takeLeftMargin(stats);
}

void takeLeftMargin(const FileStats& shown) {
    FormatterState& f = printJobState().formatter;
    f.hasLeftMargin = shown.hasLeftMargin;
    f.leftMarginWidth = shown.leftMarginWidth;
}

void setPrintHost(PrintHost* host) {
    installedHost = host ? host : &quietHost;
    dos::setJobWaitCheck(host ? &hostKeepsWaitingForJob : nullptr);
}

PrintHost& printHost() { return *installedHost; }

}  // namespace kd
