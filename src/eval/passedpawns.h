// Passed pawns: bonuses by rank, road, safe push, king distances and the
// rule of the square.
#pragma once

#include "board/types.h"
#include "eval/evalstate.h"

// Adds the passed-pawn terms of the files in e.passedFiles of both sides to
// e.mgScore and e.egScore (traced: and to e.trace).
template <bool traced = false>
void evaluatePassedPawns(EvalState& e, Side side, int ply);
// Whether the king of defender catches the enemy pawn on s by the rule of the
// square, side being the side to move.
bool kingInSquare(EvalState& e, Side defender, Side side, Square s);
// Whether the pawn of colour on s cannot simply step forward: the square in
// front is occupied or the exchange there loses.
bool pushUnsafe(const Position& p, Square s, Side colour);
