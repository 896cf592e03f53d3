#include "setup/setup_commands.h"

#include "core/loop_signals.h"
#include "screen/menu_table.h"

namespace kd {

// Settings changed from the Set menu that ask for a redraw are shown by a full pass.
void registerSetupCommands() {
    setMenuAction(PullDownId::set,
                  [] { return runPullDownWatching(PullDownId::set, loopSignals().redrawRequested); });
}

}  // namespace kd
