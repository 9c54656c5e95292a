// Helpers shared by the evaluation tests.
#pragma once

#include <string>
#include <vector>

// The colour-flipped FEN: ranks mirrored, colours exchanged, the other side
// to move, castling rights and en-passant square mirrored.
std::string mirrorFen(const std::string& fen);
// The perft suite's positions and positions reached from each by a few walks
// of legal moves (deterministic), at least one thousand in all. When
// treeScores is given, it receives each position's evaluation for white with
// the full window, taken at the ply the walk reached it.
std::vector<std::string> variedPositions(std::vector<int>* treeScores = nullptr);
// Clears the working variables, sets up fen and the king squares and pawn set
// of the working variables, as the driver's first step does for ply 1.
bool setUpForTerms(const std::string& fen);
