// Moves played on the game board: building a move word from two squares or
// from text, and playing it at ply 1 (board/output.h writes it as text).
#pragma once

#include <string>

#include "board/types.h"

// The move word for a man going from one square to another, read off the
// board (piece, capture, castling, en passant, promotion to promotion).
Move moveFromSquares(Square from, Square to, int promotion);
// The legal move of the side to move that matches from, to and (for a pawn
// reaching the last rank) the promotion piece; 0 when there is none.
Move findLegalMove(Square from, Square to, int promotion);
// The legal move that a long algebraic text names in the game position (a
// four-character promotion is a queen's), or 0.
Move legalMoveFromText(const std::string& token);
// True when the side to move in the game position has a legal move.
bool sideHasLegalMove();
// Plays move on the game board: make at ply 1, move history, record 2 becomes
// record 1, game clock and key history, side flipped, in-check flag.
void playGameMove(Move move);
