#include "browser/browser_commands.h"

#include "core/loop_signals.h"
#include "screen/menu_table.h"

namespace kd {

// A drive chosen in X Drive, or a directory changed in Dir, is read by a full pass.
void registerBrowserCommands() {
    setMenuAction(PullDownId::xDrive,
                  [] { return runPullDownWatching(PullDownId::xDrive, loopSignals().driveChanged); });
    setMenuAction(PullDownId::dir,
                  [] { return runPullDownWatching(PullDownId::dir, loopSignals().directoryChanged); });
}

}  // namespace kd
