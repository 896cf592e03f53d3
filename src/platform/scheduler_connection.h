// The one way the program talks to the CUPS scheduler: libcups, opened the first time a
// queue is asked or printed to, and a connection of its own (never
// libcups' default one, whose waits last a minute and more) on which every call is
// bounded. A scheduler that takes the connection and never answers costs each call at
// most SCHEDULER_WAIT_MS, and is then left alone for as long again, so that the calls of
// one step (a queue's kind, then the queue) do not each wait it out. For the CUPS
// target's files, built with libcups.
#pragma once

#ifdef KORDANE_HAVE_LIBCUPS
#include <cups/cups.h>

#include <chrono>
#include <string>

#include "platform/shared_library.h"

namespace kd::dos {

// The libcups functions the CUPS targets call.
// clang-format off
#define KD_CUPS_FUNCTIONS(F) \
    F(cupsCancelDestJob) F(cupsCopyDest) F(cupsCopyDestInfo) F(cupsCreateDestJob) F(cupsDoRequest) \
    F(cupsEncryption) F(cupsFindDestDefault) F(cupsFinishDestDocument) F(cupsFreeDestInfo) \
    F(cupsFreeDests) F(cupsGetDest) F(cupsGetDestMediaByName) F(cupsGetDests2) F(cupsGetOption) \
    F(cupsLastError) F(cupsLastErrorString) F(cupsServer) F(cupsSetServer) \
    F(cupsStartDestDocument) F(cupsUser) F(cupsWriteRequestData) F(httpClose) F(httpConnect2) \
    F(httpSetTimeout) F(ippAddString) F(ippAddStrings) F(ippContainsString) F(ippDelete) \
    F(ippFindAttribute) F(ippGetCollection) F(ippGetCount) F(ippGetInteger) F(ippGetStatusCode) \
    F(ippGetString) F(ippNewRequest) F(ippPort) F(pwgMediaForLegacy) F(pwgMediaForPWG)
// clang-format on
KD_LIBRARY_TABLE(CupsLibrary, KD_CUPS_FUNCTIONS);

// libcups, opened by the first call. Whoever asks the scheduler checks usable() first and
// reports whyNot where the print or the question would have been.
const CupsLibrary& cups();

// How long a call may wait for the scheduler's answer, and a connection for the
// scheduler to take it.
constexpr int SCHEDULER_WAIT_MS = 5000;

class SchedulerConnection {
public:
    // Connects to the scheduler named now (CUPS_SERVER, client.conf), afresh each time, so
    // that one that was restarted or moved is found again.
    SchedulerConnection();
    ~SchedulerConnection();
    SchedulerConnection(const SchedulerConnection&) = delete;
    SchedulerConnection& operator=(const SchedulerConnection&) = delete;

    // False when the scheduler could not be reached, or did not answer a moment ago.
    bool connected() const { return http_ != nullptr; }
    // The connection for the next libcups call, which gets SCHEDULER_WAIT_MS to be
    // answered; once a call has run out of time, the next ones give up at once. Every call
    // on the connection takes it from here.
    http_t* forCall();
    // True once a call ran out of time (or the scheduler was left alone).
    bool timedOut() const { return timedOut_; }
    // The scheduler's name, for messages.
    const std::string& server() const { return server_; }

private:
    static int keepWaiting(http_t*, void* connection);

    std::string server_;
    http_t* http_ = nullptr;
    std::chrono::steady_clock::time_point deadline_{};
    bool timedOut_ = false;
};

// The destination of a queue ("" for the default one), asked on the connection alone;
// nullptr when there is none or no answer came in time (cupsLastError tells which). Free
// it with cupsFreeDests(1, dest).
cups_dest_t* findDestination(SchedulerConnection& connection, const std::string& queue);

}  // namespace kd::dos

#endif
