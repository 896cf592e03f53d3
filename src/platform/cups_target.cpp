// A CUPS queue reached through libcups, sent raw or as a PDF: opening checks that the
// destination exists and accepts jobs; the first byte written creates the job; closing
// finishes it and waits until the scheduler and the printer have taken it or refused it,
// or the user stops waiting.
// Whatever goes wrong is reported in the scheduler's own terms (printerReport).
#include "platform/cups_target.h"

#include "platform/lp_pipe.h"

#ifndef KORDANE_HAVE_LIBCUPS
#include <string_view>
#include <vector>

#include "platform/cups_clients.h"
#endif

#ifdef KORDANE_HAVE_LIBCUPS
#include <cups/cups.h>

#include "platform/scheduler_connection.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#endif

namespace kd::dos {
namespace {

PrinterReport& report() {
    static PrinterReport instance;
    return instance;
}

}  // namespace

const PrinterReport& printerReport() { return report(); }
void setPrinterReport(PrinterReport value) { report() = std::move(value); }
void clearPrinterReport() { report() = {}; }

}  // namespace kd::dos

#ifdef KORDANE_HAVE_LIBCUPS
namespace kd::dos {
namespace {

constexpr const char* DEFAULT_JOB_TITLE = "Kordane";
// How long closing waits for the job to be taken by the printer; a job still on its
// way after that counts as sent.
constexpr auto ACCEPTANCE_WAIT = std::chrono::seconds(30);
constexpr int POLL_STEP_MS = 25;
// The name cupsd gives a queue that has no driver: the job's bytes reach the printer as
// they are.
constexpr const char* RAW_QUEUE_MODEL = "Local Raw Printer";
// Reasons of a completed job that say it did not print as sent.
constexpr const char* FAILED_COMPLETION_REASONS[] = {"job-completed-with-errors", "document-format-error",
                                                     "document-unprintable-error", "document-access-error",
                                                     "aborted-by-system"};

void fail(std::string cause) { setPrinterReport({true, false, std::move(cause)}); }

std::string noScheduler() {
    return std::string("no print scheduler is running (") + cups().cupsServer() + ")";
}

std::string silentScheduler(const SchedulerConnection& connection) {
    return "the print scheduler (" + connection.server() + ") did not answer within " +
           std::to_string(SCHEDULER_WAIT_MS / 1000) + " seconds";
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// The destination, or nothing with the cause reported.
cups_dest_t* lookUpQueue(SchedulerConnection& connection, const std::string& queue) {
    cups_dest_t* dest = findDestination(connection, queue);
    if (dest) return dest;
    const ipp_status_t status = cups().cupsLastError();
    if (connection.timedOut())
        fail(silentScheduler(connection));
    else if (!connection.connected() || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
             status == IPP_STATUS_ERROR_INTERNAL)
        fail(noScheduler());
    else if (queue.empty())
        fail("no default printer queue is set");
    else if (status == IPP_STATUS_ERROR_NOT_FOUND || status == IPP_STATUS_OK)
        fail("there is no printer queue " + quoted(queue));
    else
        fail("printer queue " + quoted(queue) + ": " + cups().cupsLastErrorString());
    return nullptr;
}

const char* destOption(const cups_dest_t* dest, const char* name) {
    return cups().cupsGetOption(name, dest->num_options, dest->options);
}

// The keywords of an attribute, comma-separated, without "none".
std::string keywords(ipp_attribute_t* attribute) {
    std::string text;
    for (int i = 0; attribute && i < cups().ippGetCount(attribute); ++i) {
        const char* word = cups().ippGetString(attribute, i, nullptr);
        if (!word || std::strcmp(word, "none") == 0) continue;
        text += (text.empty() ? "" : ", ") + std::string(word);
    }
    return text;
}

bool hasKeyword(ipp_attribute_t* attribute, const char* word) {
    return attribute && cups().ippContainsString(attribute, word);
}

// What the scheduler says of a job now.
struct JobState {
    bool known = false;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    bool failedCompletion = false;
    std::string why;  // the printer's message and the job's reasons
};

JobState askJob(SchedulerConnection& connection, int jobId) {
    ipp_t* request = cups().ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(jobId);
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                        cups().cupsUser());
    static const char* const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message",
                                         "job-impressions-completed"};
    cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr,
                         wanted);
    ipp_t* response = cups().cupsDoRequest(connection.forCall(), request, "/jobs/");
    JobState job;
    if (response && cups().ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING) {
        ipp_attribute_t* state = cups().ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
        ipp_attribute_t* reasons = cups().ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD);
        ipp_attribute_t* message =
            cups().ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT);
        job.known = state != nullptr;
        if (state) job.state = ipp_jstate_t(cups().ippGetInteger(state, 0));
        for (const char* reason : FAILED_COMPLETION_REASONS)
            job.failedCompletion = job.failedCompletion || hasKeyword(reasons, reason);
        const char* text = message ? cups().ippGetString(message, 0, nullptr) : nullptr;
        job.why = text && *text ? text : "";
        // A printer that refused the document leaves its message on a job the scheduler
        // still calls completed, with nothing printed.
        ipp_attribute_t* impressions =
            cups().ippFindAttribute(response, "job-impressions-completed", IPP_TAG_INTEGER);
        if (!job.why.empty() && (!impressions || cups().ippGetInteger(impressions, 0) == 0))
            job.failedCompletion = true;
        const std::string words = keywords(reasons);
        if (!words.empty()) job.why += (job.why.empty() ? "" : " ") + ("(" + words + ")");
    }
    cups().ippDelete(response);
    return job;
}

// True when the queue is stopped now: its jobs wait until it is started again.
bool queueStopped(SchedulerConnection& connection, const char* queue) {
    cups_dest_t* dest = findDestination(connection, queue);
    if (!dest) return false;
    const char* state = destOption(dest, "printer-state");
    const bool stopped = state && std::atoi(state) == IPP_PSTATE_STOPPED;
    cups().cupsFreeDests(1, dest);
    return stopped;
}

class CupsStream : public DeviceStream {
public:
    CupsStream(std::unique_ptr<SchedulerConnection> connection, cups_dest_t* dest, const char* format)
        : connection_(std::move(connection)), dest_(dest), format_(format) {}
    ~CupsStream() override {
        finish();
        cups().cupsFreeDests(1, dest_);
    }

    DosResult<size_t> write(const void* buffer, size_t count) override {
        if (failed_ || (jobId_ == 0 && !startJob())) return {0, GENERAL_FAILURE};
        if (cups().cupsWriteRequestData(connection_->forCall(), static_cast<const char*>(buffer), count) !=
            HTTP_STATUS_CONTINUE) {
            failed_ = true;
            fail(connection_->timedOut()
                     ? silentScheduler(*connection_)
                     : "the scheduler stopped taking the job: " + std::string(cups().cupsLastErrorString()));
            return {0, GENERAL_FAILURE};
        }
        return {count, DOS_OK};
    }

    DosStatus finish() override {
        if (jobId_ != 0) {
            // Taken first: the wait below may be unwound, and the job is finished only once.
            const int jobId = std::exchange(jobId_, 0);
            // A job that did not get all its bytes is cancelled, never left behind.
            if (failed_ ||
                cups().cupsFinishDestDocument(connection_->forCall(), dest_, info_) != IPP_STATUS_OK) {
                if (!failed_) failSubmission();
                failed_ = true;
                // A scheduler that stopped answering cannot be told either.
                if (!connection_->timedOut()) cups().cupsCancelDestJob(connection_->forCall(), dest_, jobId);
            } else {
                failed_ = !awaitAcceptance(jobId);
            }
        }
        release();
        return {failed_ ? static_cast<uint16_t>(GENERAL_FAILURE) : static_cast<uint16_t>(DOS_OK)};
    }

    void setJobName(const std::string& name) override {
        if (jobId_ == 0 && !name.empty()) title_ = name;
    }

private:
    bool startJob() {
        info_ = cups().cupsCopyDestInfo(connection_->forCall(), dest_);
        int jobId = 0;
        if (!info_ ||
            cups().cupsCreateDestJob(connection_->forCall(), dest_, info_, &jobId, title_.c_str(), 0,
                                     nullptr) != IPP_STATUS_OK ||
            jobId == 0) {
            failSubmission();
            failed_ = true;
            release();
            return false;
        }
        jobId_ = jobId;
        if (cups().cupsStartDestDocument(connection_->forCall(), dest_, info_, jobId_, title_.c_str(),
                                         format_, 0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
            failSubmission();
            failed_ = true;
            return false;
        }
        return true;
    }

    // The scheduler's answer to a job or document it would not take.
    void failSubmission() {
        const std::string queue = quoted(dest_->name);
        if (connection_->timedOut()) return fail(silentScheduler(*connection_));
        switch (cups().cupsLastError()) {
            case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
                fail("the printer queue " + queue + " is not accepting jobs");
                break;
            case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
                fail("the printer queue " + queue + " refused the document format " + format_);
                break;
            case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: fail(noScheduler()); break;
            default: fail("the printer queue " + queue + " refused the job: " + cups().cupsLastErrorString());
        }
    }

    // Waits until the job is done, the queue holds it, or it was refused; a printer that
    // takes the document and refuses it later says so only at the job's end (the backend
    // waits for the printer's own job), so a job still printing at the deadline counts as
    // sent, and so does one the user stopped waiting for (it stays with the scheduler),
    // once a last look shows it not failed. True unless it was refused, aborted or cancelled.
    bool awaitAcceptance(int jobId) {
        const auto deadline = std::chrono::steady_clock::now() + ACCEPTANCE_WAIT;
        bool stopped = false;
        for (;;) {
            const JobState job = askJob(*connection_, jobId);
            if (connection_->timedOut()) {
                fail(silentScheduler(*connection_));
                return false;
            }
            if (job.known) {
                const std::string why = job.why.empty() ? "" : ": " + job.why;
                switch (job.state) {
                    case IPP_JSTATE_COMPLETED:
                        if (!job.failedCompletion) return true;
                        fail("the job ended without printing" + why);
                        return false;
                    case IPP_JSTATE_ABORTED: fail("the job was aborted" + why); return false;
                    case IPP_JSTATE_CANCELED: fail("the job was cancelled" + why); return false;
                    case IPP_JSTATE_PROCESSING: break;
                    case IPP_JSTATE_PENDING:
                    case IPP_JSTATE_HELD:
                    case IPP_JSTATE_STOPPED:
                        if (queueStopped(*connection_, dest_->name)) {
                            setPrinterReport({false, true,
                                              "the printer queue " + quoted(dest_->name) +
                                                  " is stopped: the job waits in it"});
                            return true;
                        }
                        break;
                }
            }
            if (stopped) {
                setPrinterReport({false, true,
                                  "the job was handed to the printer queue " + quoted(dest_->name) +
                                      "; its end was not waited for"});
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) return true;
            stopped = !waitForJobStep(POLL_STEP_MS);
        }
    }

    void release() {
        if (info_) cups().cupsFreeDestInfo(info_);
        info_ = nullptr;
    }

    std::unique_ptr<SchedulerConnection> connection_;
    cups_dest_t* dest_;
    std::string title_ = DEFAULT_JOB_TITLE;
    const char* format_;
    cups_dinfo_t* info_ = nullptr;
    int jobId_ = 0;
    bool failed_ = false;
};

}  // namespace

DosResult<std::unique_ptr<DeviceStream>> openCupsTarget(const std::string& queue, DocumentFormat format) {
    clearPrinterReport();
    if (!cups().usable()) {
        fail(cups().whyNot);
        return {nullptr, ACCESS_DENIED};
    }
    auto connection = std::make_unique<SchedulerConnection>();
    cups_dest_t* dest = lookUpQueue(*connection, queue);
    if (!dest) return {nullptr, ACCESS_DENIED};
    // A stopped queue still takes the job and holds it, as lp's; one that rejects jobs does not.
    const char* accepting = destOption(dest, "printer-is-accepting-jobs");
    if (accepting && std::strcmp(accepting, "false") == 0) {
        const char* message = destOption(dest, "printer-state-message");
        fail("the printer queue " + quoted(dest->name) + " is not accepting jobs" +
             (message && *message ? std::string(": ") + message : std::string()));
        cups().cupsFreeDests(1, dest);
        return {nullptr, ACCESS_DENIED};
    }
    const char* type = format == DocumentFormat::pdf ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW;
    return {std::make_unique<CupsStream>(std::move(connection), dest, type), DOS_OK};
}

QueueKind cupsQueueKind(const std::string& queue) {
    if (!cups().usable()) return QueueKind::unknown;
    SchedulerConnection connection;
    cups_dest_t* dest = findDestination(connection, queue);
    if (!dest) return QueueKind::unknown;
    const char* model = destOption(dest, "printer-make-and-model");
    const QueueKind kind =
        model && std::strcmp(model, RAW_QUEUE_MODEL) == 0 ? QueueKind::raw : QueueKind::pages;
    cups().cupsFreeDests(1, dest);
    return kind;
}

std::string defaultCupsDestination() {
    if (!cups().usable()) return {};
    SchedulerConnection connection;
    cups_dest_t* dest = findDestination(connection, "");
    if (!dest) return {};
    std::string name = dest->name ? dest->name : "";
    cups().cupsFreeDests(1, dest);
    return name;
}

}  // namespace kd::dos

namespace kd::pdf {
namespace {

constexpr double POINTS_PER_HUNDREDTH_MM = 72.0 / 2540;

}  // namespace

// The integer member of a collection, 0 when it has none.
int memberOf(ipp_t* collection, const char* name) {
    ipp_attribute_t* member = dos::cups().ippFindAttribute(collection, name, IPP_TAG_INTEGER);
    return member ? dos::cups().ippGetInteger(member, 0) : 0;
}

// The queue's default media-col: the sheet and the margins its printer cannot print in.
bool defaultMediaCol(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, PaperSize& paper,
                     SheetMargins& margins) {
    ipp_attribute_t* col = dos::cups().cupsFindDestDefault(http, dest, info, "media-col");
    ipp_t* media = col ? dos::cups().ippGetCollection(col, 0) : nullptr;
    ipp_attribute_t* sizeAttribute =
        media ? dos::cups().ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
    ipp_t* size = sizeAttribute ? dos::cups().ippGetCollection(sizeAttribute, 0) : nullptr;
    if (!size || memberOf(size, "x-dimension") <= 0 || memberOf(size, "y-dimension") <= 0) return false;
    const double scale = POINTS_PER_HUNDREDTH_MM;
    paper = {memberOf(size, "x-dimension") * scale, memberOf(size, "y-dimension") * scale};
    margins = {memberOf(media, "media-left-margin") * scale, memberOf(media, "media-right-margin") * scale,
               memberOf(media, "media-top-margin") * scale, memberOf(media, "media-bottom-margin") * scale};
    return true;
}

bool cupsDefaultMedia(const std::string& queue, PaperSize& paper, SheetMargins& margins) {
    if (!dos::cups().usable()) return false;
    dos::SchedulerConnection connection;
    cups_dest_t* dest = dos::findDestination(connection, queue);
    bool found = false;
    if (dest) {
        const char* media = dos::cups().cupsGetOption("media", dest->num_options, dest->options);
        if (cups_dinfo_t* info = dos::cups().cupsCopyDestInfo(connection.forCall(), dest)) {
            // The media the user chose for the queue, else its default, with the printer's margins.
            cups_size_t size{};
            if (media &&
                dos::cups().cupsGetDestMediaByName(connection.forCall(), dest, info, media, 0, &size) == 1 &&
                size.width > 0 && size.length > 0) {
                paper = {size.width * POINTS_PER_HUNDREDTH_MM, size.length * POINTS_PER_HUNDREDTH_MM};
                margins = {size.left * POINTS_PER_HUNDREDTH_MM, size.right * POINTS_PER_HUNDREDTH_MM,
                           size.top * POINTS_PER_HUNDREDTH_MM, size.bottom * POINTS_PER_HUNDREDTH_MM};
                found = true;
            }
            if (!found) found = defaultMediaCol(connection.forCall(), dest, info, paper, margins);
            dos::cups().cupsFreeDestInfo(info);
        }
        // A queue without a driver knows only the media named in its options.
        pwg_media_t* size = !found && media ? dos::cups().pwgMediaForPWG(media) : nullptr;
        if (!found && media && !size) size = dos::cups().pwgMediaForLegacy(media);
        if (size && size->width > 0 && size->length > 0) {
            paper = {size->width * POINTS_PER_HUNDREDTH_MM, size->length * POINTS_PER_HUNDREDTH_MM};
            margins = QUARTER_INCH_MARGINS;
            found = true;
        }
        dos::cups().cupsFreeDests(1, dest);
    }
    return found;
}

}  // namespace kd::pdf

#else

namespace kd::dos {
namespace {

// The name cupsd gives a queue that has no driver, as lpoptions shows it.
constexpr std::string_view RAW_QUEUE_MODEL = "'Local Raw Printer'";
constexpr std::string_view MODEL_OPTION = "printer-make-and-model=";
constexpr std::string_view DEFAULT_DESTINATION = "system default destination: ";
constexpr std::string_view NOT_ACCEPTING = " not accepting requests";
// lpstat -r's answer, which it gives before the rest.
constexpr std::string_view SCHEDULER_RUNNING = "scheduler is running\n";
constexpr std::string_view SCHEDULER_DOWN = "scheduler is not running\n";

// Reports why the print cannot go: false.
bool refused(std::string cause) {
    setPrinterReport({true, false, std::move(cause)});
    return false;
}

// lpstat's answer to the question, with whether the scheduler runs asked first: without
// one lpstat answers as if it had nothing to tell (no default destination, no such queue).
// Its word on the scheduler is taken out of the text.
ClientAnswer askLpstat(std::vector<std::string> question) {
    question.insert(question.begin(), {"lpstat", "-r"});
    ClientAnswer answer = askClient(std::move(question));
    if (answer.text.find(SCHEDULER_DOWN) != std::string::npos)
        return {false, "no print scheduler is running"};
    if (const size_t running = answer.text.find(SCHEDULER_RUNNING); running != std::string::npos)
        answer.text.erase(running, SCHEDULER_RUNNING.size());
    return answer;
}

// The default destination lpstat names, "" when it names none.
std::string namedDefault(const ClientAnswer& answer) {
    if (!answer.ok || !answer.text.starts_with(DEFAULT_DESTINATION)) return {};
    const std::string name = answer.text.substr(DEFAULT_DESTINATION.size());
    return name.substr(0, name.find_first_of(" \n"));
}

// Checks, as lpstat tells, that the queue ("" for the default destination) exists and
// accepts jobs; false with the cause reported.
bool queueTakesJobs(std::string queue) {
    if (queue.empty()) {
        const ClientAnswer answer = askLpstat({"-d"});
        queue = namedDefault(answer);
        if (queue.empty())
            return refused(answer.ok ? "no default printer queue is set" : firstLineOf(answer.text));
    }
    const ClientAnswer answer = askLpstat({"-a", queue});
    if (!answer.ok) return refused(firstLineOf(answer.text));
    if (answer.text.starts_with(queue + std::string(NOT_ACCEPTING)))
        return refused("the printer queue \"" + queue + "\" is not accepting jobs");
    return true;
}

}  // namespace

// The queue is asked through lpstat first, as libcups would be; then lp is told at the
// first byte, and says what else went wrong.
DosResult<std::unique_ptr<DeviceStream>> openCupsTarget(const std::string& queue, DocumentFormat format) {
    clearPrinterReport();
    if (!queueTakesJobs(queue)) return {nullptr, ACCESS_DENIED};
    return openLpPipe(queue, format);
}

// Without libcups the scheduler is asked through lpstat and lpoptions.
std::string defaultCupsDestination() { return namedDefault(askLpstat({"-d"})); }

QueueKind cupsQueueKind(const std::string& queue) {
    std::vector<std::string> words{"lpoptions"};
    if (!queue.empty()) words.insert(words.end(), {"-p", queue});
    const ClientAnswer answer = askClient(std::move(words));
    const size_t model = answer.ok ? answer.text.find(MODEL_OPTION) : std::string::npos;
    if (model == std::string::npos) return QueueKind::unknown;
    return answer.text.compare(model + MODEL_OPTION.size(), RAW_QUEUE_MODEL.size(), RAW_QUEUE_MODEL) == 0
               ? QueueKind::raw
               : QueueKind::pages;
}

}  // namespace kd::dos

namespace kd::pdf {

bool cupsDefaultMedia(const std::string&, PaperSize&, SheetMargins&) { return false; }

}  // namespace kd::pdf

#endif
