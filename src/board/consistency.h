// Whole-position checks: the incremental state against a from-scratch
// recomputation, and whether a set-up position can be played from.
#pragma once

#include <string>

#include "board/board.h"

// The switch of the whole-position checks outside the make and unmake
// asserts: the shell checks the game board after every command that can
// change it, and perft checks every make and unmake. On in debug builds;
// tools and tests may switch it on in any build.
extern bool fullChecks;
// Empty when every set, material field and key of record ply agrees with the
// men on the board (side is the side to move) and each castling right held
// has its king and rook on their squares; otherwise names the first
// invariant that fails.
std::string positionInconsistency(const Board& b, int ply, int side);
// True when positionInconsistency finds nothing.
bool positionIsConsistent(const Board& b, int ply, int side);
// The same, writing the inconsistency found to standard error: the check that
// debug builds assert after every make and unmake.
bool positionCheck(const Board& b, int ply, int side);
// True when the position of record 1 can be searched: one king per side
// matching the recorded squares, no pawn on the first or last rank, material
// a game can reach (at most eight pawns, no more extra pieces than missing
// pawns), and the side not to move not in check.
bool positionIsPlayable(const Board& b);
// Why positionIsPlayable refuses the position ("two white kings", ...),
// or null when it can be played.
const char* positionProblem(const Board& b);
