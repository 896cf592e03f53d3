/*
 * Resets the DOS layer part by part, ending searches, which hold name tables, before
 * resetNameTables runs.
 */
#include "platform/cups_target.h"
#include "platform/dos_internal.h"
#include "platform/names.h"

namespace kd::dos {

void resetDosState() {
    resetHandles();
    resetSearches();
    resetNameTables();
    resetDrives();
    resetHostState();
    clearPrinterReport();
}

}  // namespace kd::dos
