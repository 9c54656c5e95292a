// What the engine does with the lines that arrive while it searches.
#pragma once

#include <string>
#include <vector>

#include "board/types.h"

// Reads the lines that arrived during the search in the active protocol's
// way; the search calls it through pollInput.
void serviceSearchInput();
// After a search that may not move yet (UCI infinite or ponder, xboard
// ponder): handles input until the move may go out or the engine must quit.
void waitUntilMoveMayGo();
