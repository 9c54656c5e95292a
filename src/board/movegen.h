// Pseudo-legal move generators writing into per-ply move lists.
#pragma once

#include "board/board.h"
#include "board/types.h"

// Appends a move to a row unless the row is full.
inline void appendMove(Move* row, Move m) {
  if (row[0] < (Move)maxMovesPerPly) row[++row[0]] = m;
}

// Type of the man of side standing on s (0 when none of side's men is there).
int pieceTypeOf(const Position& p, Side side, Square s);
// Word of a move of side's man of type from one square to another, with the
// type of the enemy man taken there and the capture flag when there is one.
inline Move plainMoveWord(const Position& p, Side side, Square from, Square to, int type) {
  const int captured = pieceTypeOf(p, side ^ 1, to);
  const Move m = makeMoveWord(from, to, type, captured, 0);
  return captured ? m | captureFlag : m;
}
// The order in which every generator lists the promotions of one pawn move.
const int promotionOrder[4] = {queen, knight, rook, bishop};

// True when side is white or black and ply indexes the move lists; what every
// generator asserts of its arguments.
inline bool generatorArguments(Side side, int ply) {
  return (side == white || side == black) && ply >= 0 && ply < moveListPlies;
}

// Every pseudo-legal move of side into moveList[ply].
void generateAllMoves(Board& b, Side side, int ply);
// Non-captures, under-promotions (capturing ones too) and castling into moveList[ply].
void generateQuietMoves(Board& b, Side side, int ply);
// Captures of men in the side's target set and queen promotions into tacticalList[ply].
void generateCaptures(Board& b, Side side, int ply, Bitboard whiteTargets, Bitboard blackTargets);
