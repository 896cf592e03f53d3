// The cups: targets: a CUPS queue sent raw or as a PDF, the scheduler's default
// destination and its default media.
#pragma once

#include <memory>
#include <string>

#include "platform/device_stream.h"
#include "platform/pdf/pdf_pages.h"

namespace kd::dos {

// A CUPS queue ("" for the default destination), through libcups when the program was
// built with it and otherwise through `lp -d NAME` (with `-o raw` for raw jobs). A libcups
// that cannot be loaded fails the opening, with the reason in printerReport.
DosResult<std::unique_ptr<DeviceStream>> openCupsTarget(const std::string& queue,
                                                        DocumentFormat format = DocumentFormat::raw);

// The name of the default CUPS destination, "" when there is none or it cannot be asked.
std::string defaultCupsDestination();

// What a CUPS queue takes: the printer's own codes as they are (a raw queue: no driver
// between the job and the printer), pages (a queue with a driver or a driverless
// printer), or not known (the scheduler or the queue cannot be asked).
enum class QueueKind { raw, pages, unknown };
QueueKind cupsQueueKind(const std::string& queue);

// What the scheduler said of the last CUPS queue opened or job sent: why it failed, in
// its own terms (no scheduler, no such queue, not accepting, the format refused, the
// job aborted with the printer's reason), or that the job waits in a stopped queue.
struct PrinterReport {
    bool failed = false;
    bool queued = false;  // accepted into a stopped queue: it prints when the queue starts
    std::string cause;    // "" when nothing went wrong
};
const PrinterReport& printerReport();
void setPrinterReport(PrinterReport report);
void clearPrinterReport();

}  // namespace kd::dos

namespace kd::pdf {

// The default media of a CUPS destination ("" for the default destination) and the
// margins its printer cannot print in; false when the destination names none (a raw
// queue, no scheduler, or the program was built without libcups or cannot load it).
bool cupsDefaultMedia(const std::string& queue, PaperSize& paper, SheetMargins& margins);

}  // namespace kd::pdf
