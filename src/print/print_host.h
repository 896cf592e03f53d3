// What the formatter and the text writer ask of the print run around them: the Esc check
// after processed bytes, the page number display and the single-sheet prompt. The print
// job installs its own; without one, nothing is shown and nothing stops the run.
#pragma once

#include <cstdint>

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
};

// Installs the host of the running job (nullptr: the quiet host).
void setPrintHost(PrintHost* host);
PrintHost& printHost();

}  // namespace kd
