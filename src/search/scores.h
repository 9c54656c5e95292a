// The score scale shared by every part of the search.
#pragma once

#include "board/types.h"

// infinityScore (board/types.h) bounds every window and starts every best score.
// Mate in one found at the root.
const int mateInOneScore = mateScore - 2;
// Scores beyond this are mates.
const int mateZone = 32600;
const int drawScore = 0;

// Score of the side to move when it is checkmated at ply.
inline int matedScore(int ply) { return ply - mateScore; }
