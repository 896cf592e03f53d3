// DOS character devices (NUL, PRN, LPT1-3, AUX, COM1-4, CON) and what they reach on
// the host: a CUPS queue sent raw, a device node or file, the same bytes rendered to PDF
// pages, or nothing. KORDDEVICES maps them, as in
// "LPT1=cups:;LPT2=cups:Office;LPT3=pdf:cups:;COM1=/dev/ttyUSB0".
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/device_stream.h"
#include "platform/dos.h"

namespace kd::dos {

// True for a device name standing alone, in any case, with or without one colon
// ("lpt1", "PRN:"); never with a path or an extension ("lpt1.txt" is a file).
bool isDeviceName(std::string_view name);

// The target a device reaches: "cups:", "cups:NAME" (raw or PDF, as the queue takes it),
// "raw:cups:", "raw:cups:NAME", "pdf:cups:", "pdf:cups:NAME", "pdf:PATH", "nul", ""
// (cannot be opened) or a host path. KORDDEVICES first, then the defaults (PRN is LPT1, AUX is COM1, LPT1-3 the
// default CUPS destination, COMn /dev/ttyS(n-1), NUL discards, CON is not a printer).
std::string deviceTarget(std::string_view deviceName);

// True when opening the device asks a CUPS scheduler (its target is a queue, raw, as PDF
// or as the queue takes it), which may take up to the scheduler's time-out.
bool reachesScheduler(std::string_view deviceName);

// What a device's output reaches, as the information screen names it.
enum class DeviceReachKind {
    defaultQueue,  // the default CUPS destination; name is its name, "" when none is known
    namedQueue,    // a named CUPS queue
    deviceNode,    // a device node under /dev
    file,          // a file: appended to, or written anew for PDF
    discarded,     // NUL
    nothing,       // no target: opening it fails
};

struct DeviceReach {
    DeviceReachKind kind = DeviceReachKind::nothing;
    std::string name;  // the queue, the node or the file
    bool pdf = false;  // the bytes go there rendered to PDF pages
    bool raw = false;  // the bytes go to the queue as they are, printer codes included
};

// Where a device's output goes, from the device map alone: nothing is opened and no job is
// made (the default destination's name is asked of the scheduler).
DeviceReach deviceReach(std::string_view deviceName);

// The target a printer named on the command line reaches: a device name's target, a
// "cups:" or "pdf:cups:" target as it stands, or a host path (after "pdf:" too), made
// absolute from directory when it is relative.
std::string printerTarget(std::string_view printer, const std::string& directory);

// Opens a device for writing. A device that cannot be reached fails (ACCESS_DENIED);
// opening creates no print job.
DosResult<std::unique_ptr<DeviceStream>> openDevice(std::string_view deviceName);

// Opens a target as openDevice does. "cups:" and "cups:NAME" ask the queue what it takes
// and open it as "raw:cups:..." or "pdf:cups:..." would.
DosResult<std::unique_ptr<DeviceStream>> openDeviceTarget(const std::string& target);

}  // namespace kd::dos
