// The device a print run writes to: the port choice of Settings ("Lpt1", "Lpt2" or the
// name in outputDevice), opening it for a run (a named file is appended to), the menu's
// form feed, and the dialog that names the user's device.
#pragma once

#include <string>

namespace kd {

// The name the print run opens, by outputDeviceRef: "Lpt1", "Lpt2" or outputDevice.
std::string currentDeviceName();

// Steps outputPort to the next port (0, 1, 2, then 0; 3 or more becomes 0), makes
// outputDeviceRef name it, and opens it once to check it; the check creates no print job
// and no file, asks no print scheduler, and its result is not reported.
void selectNextOutputPort();
// The same step three times: the port stays, its name is derived again.
void refreshOutputPort();

// Opens the current device for a print run: a named file that does not exist is created
// and every named file is appended to. False (the error beep sounded, outputFault
// FAULT_NOT_READY) when it cannot be opened.
bool openOutputDevice();
// Ends what the run wrote: closes the output handle, which ends a print job. False when
// the device reports that what was written did not get through.
bool closeOutputDevice();

// The menu's Formfeed item: the form-feed code to the current device, then "Form Feed
// sent!" for 90 hundredths of a second whatever happened.
void formFeedCommand();

// The dialog that sets outputDevice; Esc keeps the old name.
void editOutputDeviceName();

}  // namespace kd
