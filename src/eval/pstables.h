// Piece-square tables, white's view, indexed by square; a black man on s
// reads the entry of 63 - s.
#pragma once

#include "eval/evaltables.h"

// The entry of the tables that a man of side on s reads: s for white, 63 - s for black.
inline Square pstSquare(Side side, Square s) { return side == white ? s : 63 - s; }

// Middlegame tables: [square].
extern const SquareTable pstPawnMg, pstKnightMg, pstBishopMg, pstRookMg, pstQueenMg, pstKingMg;
// Endgame tables: [square].
extern const SquareTable pstKnightEg, pstBishopEg, pstQueenEg;
// Endgame king tables for pawns on both wings (or none), on the king side only
// and on the queen side only: [square].
extern const SquareTable pstKingEgBothWings, pstKingEgKingside, pstKingEgQueenside;
