#include "format/output_sink.h"

#include <algorithm>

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

bool writeToDevice(const uint8_t* bytes, size_t count, size_t& done) {
    if (count == 0) return true;
    // A short count is taken as the device refusing the rest (a full disk, a printer that
    // stopped): the bytes are written again from there, and a write that takes nothing fails.
    do {
        size_t written = 0;
        if (!installedSink->write(bytes + done, count - done, written)) return false;
        if (written == 0 && done < count) return false;
        done += std::min(written, count - done);
    } while (done < count);
    return true;
}

bool copyStopped() {
    const PrintJob& job = printJobState();
    return printerOutput().writeFailed || job.pastLastPage || job.printStop != STOP_NONE;
}

}  // namespace kd
