// Moves in standard algebraic notation (Nf3, exd5, O-O, e8=Q+), as games
// are written down: reading a move's text on a board, and writing a move.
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
// names, or 0 with the reason in status. Check and mate marks and
// annotations (!, ?) are allowed; the capture mark is not required; a
// promotion without a piece is to a queen. O-O and O-O-O (or with zeros)
// castle towards the g- and the c-file, in chess and in Chess960.
Move moveFromSan(Board& b, const std::string& text, int& status);
// A few words for a status of moveFromSan.
const char* sanStatusText(int status);
// The text of move, a legal move of side, to move at record ply of the
// board: the piece's letter, the file or rank (or both) that tell it from
// another of its kind going to the same square, "x" for a capture, the
// square, "=Q" for a promotion, and "+" or "#" after a check or a mate;
// castling is O-O or O-O-O. The board is as it was afterwards.
std::string sanText(Board& b, Side side, int ply, Move move);
