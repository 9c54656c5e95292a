// Pawn structure: passed, isolated, backward, doubled and candidate pawns,
// passed-file sets and king shelter values, cached in the pawn hash table.
#pragma once

#include "board/types.h"

// Middlegame and endgame parts of a score, white's view.
struct ScorePair {
  int mg;
  int eg;
};

// Pawn-structure score of the position at ply; also sets whitePassedFiles,
// blackPassedFiles, whiteShelter and blackShelter.
ScorePair evaluatePawns(int ply);
// The same, always computed afresh (never read from or written to the table).
ScorePair computePawnStructure();
// Shelter penalty of one file (1..8) for the white / black king; ownFile
// doubles the own-pawn part.
int fileShelterWhite(int file, bool ownFile);
int fileShelterBlack(int file, bool ownFile);
