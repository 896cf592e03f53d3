// The pdf: targets: the printer stream drawn as PDF pages, to a CUPS queue, a file or
// standard output.
#pragma once

#include <memory>
#include <string>

#include "platform/device_stream.h"

namespace kd::dos {

// The target "pdf:cups:", "pdf:cups:NAME" or "pdf:PATH" (after "pdf:"): the same bytes
// rendered to PDF pages, sent as one CUPS job or written to a new file when the device
// is closed. Opening checks the destination and creates no job and no file.
DosResult<std::unique_ptr<DeviceStream>> openPdfTarget(const std::string& destination);

// A stream whose bytes are rendered to PDF pages on standard output (kordane --format
// --pdf); the document is finished when the stream is.
DosResult<std::unique_ptr<DeviceStream>> openPdfOnStandardOutputStream();

}  // namespace kd::dos
