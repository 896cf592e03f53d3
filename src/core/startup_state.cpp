#include "core/startup_state.h"

#include "platform/dos.h"

namespace kd {

StartupState& startupState() {
    static StartupState state;
    return state;
}

void resetStartupState() { startupState() = StartupState{}; }

const char* displayAdapterName(uint8_t code) {
    switch (code) {
        case ADAPTER_MDA: return "MDA";
        case ADAPTER_HGC: return "HGC";
        case ADAPTER_HGC_PLUS: return "HGCPlus";
        case ADAPTER_INCOLOR: return "InColor";
        case ADAPTER_CGA: return "CGA";
        case ADAPTER_EGA: return "EGA";
        case ADAPTER_MCGA: return "MCGA";
        case ADAPTER_VGA: return "VGA";
        default: return "UNKNOWN";
    }
}

// The console is the adapter: it answers the VGA's query when it shows colour, and
// behaves as the monochrome adapter otherwise.
uint8_t identifyDisplayAdapter(const Console& display) {
    return display.displayType() == DisplayType::colour ? ADAPTER_VGA : ADAPTER_MDA;
}

void readCurrentDateTime() {
    startupState().currentDate = dos::dosDate();
    startupState().currentTime = dos::dosTime();
}

}  // namespace kd
