// An open device as the handle table holds it, whatever the target behind it.
#pragma once

#include <cstddef>
#include <string>

#include "platform/dos.h"

namespace kd::dos {

// An open device. A print job starts with the first byte written and ends at finish.
class DeviceStream {
public:
    virtual ~DeviceStream() = default;
    // Sends what the device takes now, without waiting, and says how much that was (0 from a
    // device that is busy); an error when the device fails (GENERAL_FAILURE).
    virtual DosResult<size_t> write(const void* buffer, size_t count) = 0;
    // The descriptor to poll for room after a write that took nothing; -1 for a device whose
    // writes take everything or fail (nothing to wait for).
    virtual int roomDescriptor() const { return -1; }
    // Ends what the writes started (the print job, the file); called once, at close.
    virtual DosStatus finish() = 0;
    // Names the print job the first write will start; devices without jobs ignore it.
    virtual void setJobName(const std::string&) {}
};

// What a CUPS job holds: the program's bytes sent raw, or a rendered PDF.
enum class DocumentFormat { raw, pdf };

}  // namespace kd::dos
