// The directory commands: the Dir pull-down's change of directory (into the entry under
// the cursor, or to a typed path) and F5's new directory.
#pragma once

#include <string_view>

#include "screen/menu_table.h"

namespace kd {

// Changes the current directory; a failure beeps and leaves it as it was.
bool changeDirectory(std::string_view path);

// Changes into the directory named by the entry under the cursor (name), or, when that is
// no plain directory, to a path typed at "  Enter new path: ".
void directoryCommand(std::string_view name);

// The Dir pull-down: its "[D] change Dir" item runs directoryCommand on the entry the
// cursor stood on when the menu opened; a full pass follows whether it succeeded or not.
MenuOutcome dirMenu();

// F5: asks for the name of a new directory and makes it.
void makeDirectory();

}  // namespace kd
