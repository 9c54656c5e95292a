// What the engine does with the lines that arrive while it searches.
#pragma once

#include <string>
#include <vector>

#include "board/types.h"

// Why the engine is searching; the protocols treat input differently for each.
enum SearchPurpose {
  noSearch,         // between searches, or a search of a test tool (epdtest)
  moveSearch,       // the engine's move
  ponderSearch,     // thinking on the opponent's time (UCI "go ponder", xboard "hard")
  analysisSearch    // xboard analyze: thinking without moving
};
extern SearchPurpose searchPurpose;

// xboard pondering: the opponent's reply the ponder search assumes, the
// announcements that reply brings, and how the reply turned out.
extern Move predictedMove;
extern std::vector<std::string> predictedAnnouncements;
extern bool ponderMissed;

// Reads the lines that arrived during the search in the active protocol's
// way; the search calls it through pollInput.
void serviceSearchInput();
// After a search that may not move yet (UCI infinite or ponder, xboard
// ponder): handles input until the move may go out or the engine must quit.
void waitUntilMoveMayGo();
