// A board with everything kept per ply: the men, the ply records, the keys of earlier positions, the move lists and the
// node counters. The game has one; every search thread has its own.
#pragma once

#include <cstdint>

#include "board/castling.h"
#include "board/plystate.h"
#include "board/types.h"

// A row holds its count in slot 0 and up to maxMovesPerPly moves from slot 1;
// generators stop at the limit, so no composed position can overflow a row.
const int moveRowSize = 256;
const int maxMovesPerPly = moveRowSize - 1;
const int moveListPlies = maxPly + 1;   // plies 0..maxPly

// The game clock is capped here so that every index into keyHistory stays in
// range however long a game runs without a capture or pawn move.
const int maxGameClock = 1000;
const int keyHistorySize = maxGameClock + maxPly + 2;

struct Board {
  Position position;                   // the men and the side to move
  CastlingSetup castling;              // the castling moves of the game, set up with its position
  PlyState plyStack[plyStackSize];     // record 1 is the game position and the root of a search
  HashKey keyHistory[keyHistorySize];  // keys of the positions since the last capture or pawn move: [clock]
  int historyBase;                     // game clock at the root of the search
  uint64_t nodeCount;                  // moves made, illegal ones and null moves included
  int nodesToTimeCheck;                // nodes left before the search's next periodic check
  Move moveList[moveListPlies][moveRowSize];      // full and quiet generation: [ply][slot]
  int moveScore[moveListPlies][moveRowSize];      // ordering scores parallel to moveList
  Move tacticalList[moveListPlies][moveRowSize];  // captures, evasions and checks: [ply][slot]
  int tacticalScore[moveListPlies][moveRowSize];  // ordering scores parallel to tacticalList
};

// Copies what a search needs of another board: the men, the castling moves,
// record 1, the game clock and the keys of the game so far.
void copyRootPosition(Board& to, const Board& from);
