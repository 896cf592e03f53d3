// A CUPS queue reached through the lp command, for builds without libcups.
#pragma once

#include <memory>
#include <string>

#include "platform/device_stream.h"

namespace kd::dos {

// `lp -d NAME` for the queue ("" for the default destination), with `-o raw` for raw jobs;
// the command starts at the first byte written.
DosResult<std::unique_ptr<DeviceStream>> openLpPipe(const std::string& queue,
                                                    DocumentFormat format = DocumentFormat::raw);

}  // namespace kd::dos
