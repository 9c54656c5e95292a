// Moves in standard algebraic notation (Nf3, exd5, O-O, e8=Q+) on a board.
#pragma once

#include <string>

#include "board/board.h"
#include "board/types.h"

// Outcomes of reading a move.
const int sanFound = 0;       // exactly one legal move fits
const int sanUnreadable = 1;  // the text is not a move in this notation
const int sanIllegal = 2;     // no legal move of the side to move fits
const int sanAmbiguous = 3;   // more than one legal move fits

// The legal move of the side to move in record 1 of the board that text
// names, or 0 with the reason in status. Check and mate marks and annotations (!, ?) are allowed; the
// capture mark is not required; a promotion without a piece is to a queen.
Move moveFromSan(Board& b, const std::string& text, int& status);
// A few words for a status of moveFromSan.
const char* sanStatusText(int status);
