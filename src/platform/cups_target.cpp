// A CUPS queue reached through libcups, sent raw or as a PDF: opening checks that the
// destination exists and accepts jobs; the first byte written creates the job; closing
// finishes it.
#include "platform/cups_target.h"

#include "platform/lp_pipe.h"

#ifdef KORDANE_HAVE_LIBCUPS
#include <cups/cups.h>

#include <cstdlib>
#include <cstring>
#include <string>
#endif

#ifdef KORDANE_HAVE_LIBCUPS
namespace kd::dos {
namespace {

constexpr const char* DEFAULT_JOB_TITLE = "Kordane";
constexpr int SCHEDULER_WAIT_MS = 5000;

class CupsStream : public DeviceStream {
public:
    CupsStream(cups_dest_t* dest, const char* format) : dest_(dest), format_(format) {}
    ~CupsStream() override {
        finish();
        cupsFreeDests(1, dest_);
    }

    DosResult<size_t> write(const void* buffer, size_t count) override {
        if (failed_ || (jobId_ == 0 && !startJob())) return {0, GENERAL_FAILURE};
        if (cupsWriteRequestData(http_, static_cast<const char*>(buffer), count) != HTTP_STATUS_CONTINUE) {
            failed_ = true;
            return {0, GENERAL_FAILURE};
        }
        return {count, DOS_OK};
    }

    DosStatus finish() override {
        if (jobId_ != 0) {
            // A job that did not get all its bytes is cancelled, never left behind.
            if (failed_ || cupsFinishDestDocument(http_, dest_, info_) != IPP_STATUS_OK) {
                failed_ = true;
                cupsCancelDestJob(http_, dest_, jobId_);
            }
            jobId_ = 0;
        }
        release();
        return {failed_ ? static_cast<uint16_t>(GENERAL_FAILURE) : static_cast<uint16_t>(DOS_OK)};
    }

    void setJobName(const std::string& name) override {
        if (jobId_ == 0 && !name.empty()) title_ = name;
    }

private:
    bool startJob() {
        info_ = cupsCopyDestInfo(http_, dest_);
        int jobId = 0;
        if (!info_ ||
            cupsCreateDestJob(http_, dest_, info_, &jobId, title_.c_str(), 0, nullptr) != IPP_STATUS_OK ||
            jobId == 0) {
            failed_ = true;
            release();
            return false;
        }
        jobId_ = jobId;
        if (cupsStartDestDocument(http_, dest_, info_, jobId_, title_.c_str(), format_, 0, nullptr, 1) !=
            HTTP_STATUS_CONTINUE) {
            failed_ = true;
            return false;
        }
        return true;
    }

    void release() {
        if (info_) cupsFreeDestInfo(info_);
        info_ = nullptr;
    }

    cups_dest_t* dest_;
    std::string title_ = DEFAULT_JOB_TITLE;
    const char* format_;
    // The scheduler's own connection (CUPS_SERVER, the local socket): a destination's
    // advertised URI may name a port nobody listens on.
    http_t* http_ = CUPS_HTTP_DEFAULT;
    cups_dinfo_t* info_ = nullptr;
    int jobId_ = 0;
    bool failed_ = false;
};

}  // namespace

DosResult<std::unique_ptr<DeviceStream>> openCupsTarget(const std::string& queue, DocumentFormat format) {
    // Each opening asks the scheduler named now (CUPS_SERVER, client.conf) on a fresh
    // connection, so a scheduler that was restarted or moved is found again.
    cupsSetServer(nullptr);
    // The look-up has a time-out of its own: a scheduler that takes the connection and
    // never answers makes the printer not ready, never a wait of minutes.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                SCHEDULER_WAIT_MS, nullptr);
    if (!http) return {nullptr, ACCESS_DENIED};
    httpSetTimeout(http, SCHEDULER_WAIT_MS / 1000.0, nullptr, nullptr);
    cups_dest_t* dest = cupsGetNamedDest(http, queue.empty() ? nullptr : queue.c_str(), nullptr);
    httpClose(http);
    if (!dest) return {nullptr, ACCESS_DENIED};
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if ((state && std::atoi(state) == IPP_PSTATE_STOPPED) ||
        (accepting && std::strcmp(accepting, "false") == 0)) {
        cupsFreeDests(1, dest);
        return {nullptr, ACCESS_DENIED};
    }
    const char* type = format == DocumentFormat::pdf ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW;
    return {std::make_unique<CupsStream>(dest, type), DOS_OK};
}

std::string defaultCupsDestination() {
    cupsSetServer(nullptr);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest) return {};
    std::string name = dest->name ? dest->name : "";
    cupsFreeDests(1, dest);
    return name;
}

}  // namespace kd::dos

namespace kd::pdf {

bool cupsDefaultMedia(const std::string& queue, PaperSize& paper) {
    cupsSetServer(nullptr);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(), nullptr);
    if (!dest) return false;
    const char* media = cupsGetOption("media", dest->num_options, dest->options);
    pwg_media_t* size = nullptr;
    if (media) size = pwgMediaForPWG(media);
    if (media && !size) size = pwgMediaForLegacy(media);
    if (media && !size) size = pwgMediaForPPD(media);
    if (!size) {
        if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
            cups_size_t fromInfo{};
            if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &fromInfo) == 1)
                size = pwgMediaForSize(fromInfo.width, fromInfo.length);
            cupsFreeDestInfo(info);
        }
    }
    cupsFreeDests(1, dest);
    if (!size || size->width <= 0 || size->length <= 0) return false;
    // PWG sizes are in hundredths of a millimetre.
    paper = {size->width * 72.0 / 2540, size->length * 72.0 / 2540};
    return true;
}

}  // namespace kd::pdf

#else

namespace kd::dos {

DosResult<std::unique_ptr<DeviceStream>> openCupsTarget(const std::string& queue, DocumentFormat format) {
    return openLpPipe(queue, format);
}

// Without libcups the scheduler is not asked.
std::string defaultCupsDestination() { return {}; }

}  // namespace kd::dos

namespace kd::pdf {

bool cupsDefaultMedia(const std::string&, PaperSize&) { return false; }

}  // namespace kd::pdf

#endif
