// Positions in FEN: reading one into a board and writing one out.
#pragma once

#include <string>

#include "board/board.h"

// The standard start position.
extern const char* const startPositionFen;

// Sets up record 1 of the board and its castling moves from the text, reading
// what it recognises and skipping the rest; the half-move clock starts at 0
// and the key history with the position. The castling field may be in
// X-FEN or Shredder-FEN form; with chess960 false only the standard castling
// rights are kept. A text that gives no playable position (a king missing or
// doubled, a pawn on the first or last rank, more men than a game can have,
// the side not to move in check) leaves the board unchanged and returns
// false; problem, when given, receives the reason (null when it was set up).
bool readFen(Board& b, const std::string& text, const char** problem = nullptr, bool chess960 = false);
// The FEN of the board's men with the side to move and record ply's castling
// rights (X-FEN with chess960), en-passant square and half-move clock; the
// move number is 1.
std::string writeFen(const Board& b, int ply, bool chess960 = false);
// Fills record 1's derived fields (sets, material, keys, in-check flag) for
// the board's men, side to move, en-passant square and castling rights.
void completeSetUp(Board& b);
