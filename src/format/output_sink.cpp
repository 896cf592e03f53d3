#include "format/output_sink.h"

#include <algorithm>

#include "core/beep.h"
#include "format/print_host.h"
#include "format/print_job_state.h"

namespace kd {
namespace {

// The output handle, one attempt a write.
class HandleSink : public OutputSink {
public:
    bool write(const uint8_t* bytes, size_t count, size_t& written) override {
        const dos::DosResult<size_t> result = dos::writeFile(printerOutput().outputHandle, bytes, count);
        written = result.ok() ? result.value : 0;
        return result.ok();
    }
    bool waitForRoom(int timeoutMs) override {
        return dos::waitForRoom(printerOutput().outputHandle, timeoutMs);
    }
};

HandleSink handleSink;
OutputSink* installedSink = &handleSink;

}  // namespace

PrinterOutput& printerOutput() {
    static PrinterOutput output;
    return output;
}

OutputSink& deviceSink() { return handleSink; }

OutputSink& outputSink() { return *installedSink; }

void setOutputSink(OutputSink* sink) { installedSink = sink ? sink : &handleSink; }

namespace {

// The device took nothing: waits for room, unless it has taken nothing for its time-out
// (or is no device that waits). The stall is the device's, so the next write to a device
// that timed out fails at once, until it takes a byte again or the user asks to go on.
DeviceWrite waitForDevice() {
    PrinterOutput& output = printerOutput();
    if (output.stalledSince < 0) output.stalledSince = clockHundredths();
    if (output.givenUp || hundredthsSince(output.stalledSince) >= DEVICE_TIME_OUT_HUNDREDTHS ||
        !installedSink->waitForRoom(DEVICE_LOOK_MS))
        return DeviceWrite::failed;
    const bool ending = printJobState().printStop != STOP_NONE;
    if (printHost().keepWaitingForDevice()) return DeviceWrite::done;
    // Given up while the run already ends (Esc during the page's eject): its last writes
    // wait no more.
    if (ending) output.givenUp = true;
    return DeviceWrite::stopped;
}

}  // namespace

DeviceWrite writeToDevice(const uint8_t* bytes, size_t count, size_t& done) {
    PrinterOutput& output = printerOutput();
    // A short count is taken as the device busy with the rest (a printer, a FIFO): the
    // bytes are written again from there once it has room.
    while (done < count) {
        size_t written = 0;
        DeviceWrite waited = DeviceWrite::done;
        if (!installedSink->write(bytes + done, count - done, written)) {
            waited = DeviceWrite::failed;
        } else if (written > 0) {
            done += std::min(written, count - done);
            forgetDeviceStall();
        } else {
            waited = waitForDevice();
        }
        if (waited == DeviceWrite::failed) output.bytesRefused = true;
        if (waited != DeviceWrite::done) return waited;
    }
    return DeviceWrite::done;
}

void forgetDeviceStall() {
    printerOutput().stalledSince = -1;
    printerOutput().givenUp = false;
}

bool copyStopped() {
    const PrintJob& job = printJobState();
    return printerOutput().writeFailed || job.pastLastPage || job.printStop != STOP_NONE;
}

}  // namespace kd
