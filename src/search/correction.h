// Correction of the static evaluation by what the searches of a game found
// where it was wrong: tables indexed by the pawn structure and by each
// colour's pieces and king, which learn the search's score less the
// evaluation at nodes whose result says how far off it was.
#pragma once

#include "board/types.h"
#include "search/thread.h"

// Every correction entry stays within plus or minus this.
const int correctionLimit = 1024;

// Where a position falls in each table: found once per node, read by the
// correction and by the update after the node's search.
struct CorrectionSlots {
  int pawns;       // entry of the pawn table
  int pieces[2];   // entry of each colour's piece table: [colour]
};

// The slots of the position at ply of the thread's board.
CorrectionSlots correctionSlots(const SearchThread& t, int ply);
// The correction of the evaluation of a position in these slots, side to move, in centipawns.
int evaluationCorrection(const SearchThread& t, Side side, const CorrectionSlots& slots);
// The evaluation raw of the node at ply corrected, kept inside the range of evaluations.
int correctedEvaluation(int raw, int correction);
// After a node in these slots was searched to depth: its score lay diff from
// the corrected evaluation; the tables move towards it, the more the deeper.
void updateCorrection(SearchThread& t, Side side, const CorrectionSlots& slots, int depth, int diff);
