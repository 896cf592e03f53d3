// What the print sequence asks of the print run around it, its one way up: the Esc check
// after processed bytes, the page number display, the single-sheet prompt, the question
// after a failed write, the progress of a copy, the print window of a file copy and the
// measuring of a file's left margin. The print job installs its own; without one, nothing
// is shown and nothing stops the run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/text_stats.h"
#include "platform/dos.h"

namespace kd {

class PrintHost {
public:
    virtual ~PrintHost() = default;
    // The job's Esc check after a processed byte, called with printStop at STOP_NONE: sets
    // printStop from a waiting key, if any. Returns true when a key was waiting (the next
    // byte is then checked again).
    virtual bool checkForEsc() = 0;
    // Shows the number of the page just begun.
    virtual void showPageNumber(uint32_t pageNumber) = 0;
    // Asks for the next sheet; true when the user answered Esc.
    virtual bool promptNextSheet() = 0;
    // A write to the device failed: true to write the rest again, false to end the file
    // (what a run with no one to ask does).
    virtual bool askPrintErrorRetry() { return false; }
    // A write waits for a busy device; called at least every tenth of a second meanwhile.
    // Reads what the user typed (Esc asks what to stop, and sets printStop); false when the
    // write is to give up.
    virtual bool keepWaitingForDevice() { return true; }
    // inputBytes more bytes of the file copy have been formatted.
    virtual void advanceProgress(size_t) {}
    // A file copy is about to be printed (its file is open) and has ended; the screen's
    // host shows the print window between the two.
    virtual void beginCopy(const char*) {}
    virtual void endCopy() {}
    // measureFile's figures for deleteLeftMargin, from the open file's first bytes; the
    // file is read again from its start afterwards.
    virtual void measureLeftMargin(const char* fileName, dos::Handle handle);
};

// deleteLeftMargin's figures taken from statistics whose left margin is the figure shown.
void takeLeftMargin(const FileStats& shown);

// Installs the host of the running job (nullptr: the quiet host).
void setPrintHost(PrintHost* host);
PrintHost& printHost();

}  // namespace kd
