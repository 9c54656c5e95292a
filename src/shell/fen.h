// Setting up the game position from a FEN text.
#pragma once

#include <string>

// The standard start position.
extern const char* const startPositionFen;

// Replaces the game position with the one the text describes, reading what it
// recognises and skipping the rest. A text that gives no playable position
// (a king missing or doubled, a pawn on the first or last rank, more men than
// a game can have, the side not to move in check) leaves the position
// unchanged and returns false; problem, when given, receives the reason
// (null when the position was set up).
bool setPositionFromFen(const std::string& text, const char** problem = nullptr);
// Fills record 1's derived fields (sets, material, keys, in-check flag) for
// the current men, side to move, en-passant square and castling rights.
void completeSetUp();
