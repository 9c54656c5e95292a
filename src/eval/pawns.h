// Pawn structure: passed, isolated, backward, doubled and candidate pawns,
// passed-file sets and king shelter values, cached in the pawn hash table.
#pragma once

#include "board/types.h"
#include "eval/evalstate.h"
#include "eval/weights.h"

// Pawn-structure score of the position at ply; also sets e.passedFiles and
// e.shelter of both sides.
ScorePair evaluatePawns(EvalState& e, int ply);
// The same, always computed afresh (never read from or written to the table);
// traced, it also counts its weights in e.trace.
template <bool traced = false>
ScorePair computePawnStructure(EvalState& e);
// Shelter penalty of one file (1..8) for the king of side; ownFile doubles
// the own-pawn part.
int fileShelter(const Position& p, Side side, int file, bool ownFile);
