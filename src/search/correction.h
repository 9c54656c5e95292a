// Correction of the static evaluation by what the searches of a game found
// where it was wrong: tables indexed by the pawn structure and by each
// colour's pieces and king, which learn the search's score less the
// evaluation at nodes whose result says how far off it was.
#pragma once

#include "board/types.h"
#include "search/thread.h"

// Every correction entry stays within plus or minus this.
const int correctionLimit = 1024;

// Index into the piece tables of colour's men other than pawns (king included).
int pieceCorrectionIndex(const Position& p, Side colour);
// The correction of the evaluation of the node at ply, side to move, in centipawns.
int evaluationCorrection(const SearchThread& t, Side side, int ply);
// The evaluation raw of the node at ply corrected, kept inside the range of evaluations.
int correctedEvaluation(int raw, int correction);
// After the node at ply was searched to depth: its score lay diff from the
// corrected evaluation; the tables move towards it, the more the deeper.
void updateCorrection(SearchThread& t, Side side, int ply, int depth, int diff);
