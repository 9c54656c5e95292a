// The rules that end a game, read off one record of a board: whether the
// side to move has a move, whether it is checkmated, and the fifty-move rule.
#pragma once

#include "board/board.h"
#include "board/types.h"

// True when side, to move at record ply, has a legal move; the look fills
// moveList[ply].
bool hasLegalMove(Board& b, Side side, int ply);
// True when side, to move at record ply, is in check and has no legal move.
bool isCheckmated(Board& b, Side side, int ply);
// True when the fifty-move rule draws the game at record ply: a hundred
// half-moves or more without a capture or pawn move, unless the move that
// reached them mated (side, to move there, is checkmated), since a mate on
// that move ends the game first.
bool fiftyMoveDraw(Board& b, Side side, int ply);
