// The key summaries: the Alt keys, the Ctrl keys and the mouse, each in a framed window that
// stands until a key or a mouse button.
#pragma once

namespace kd {

enum class KeyScreenKind { altKeys, ctrlKeys, mouse };

// Shows the summary of the given kind until a key or a mouse button (waiting out the
// buttons before and after), then gives back the screen under it and puts the mouse pointer
// on the cursor's row at column 55.
void keyScreen(KeyScreenKind kind);

}  // namespace kd
