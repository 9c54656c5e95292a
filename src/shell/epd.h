// Running a suite of test positions.
#pragma once

#include <string>

#include "board/types.h"

// One best move of a test position: the type of the man that moves and its target.
struct BestMove {
  int pieceType;   // 1 pawn .. 6 king
  Square target;
};
const int maxBestMoves = 3;

// Outcomes of reading a best-move list.
const int bestMovesRead = 0;        // at least one move was read
const int bestMovesBadChar = 1;     // a character no move text contains
const int bestMovesBadSquare = 2;   // a target that names no square
const int bestMovesNone = 3;        // no move before the ";"

// Reads the best moves written after "bm" (text starts just after it, up to
// the first ";"); the first maxBestMoves are kept, later ones are read and
// dropped. Returns one of the outcomes above.
int parseBestMoves(const std::string& text, BestMove moves[maxBestMoves], int& count);
// Searches every position of an EPD file for the given seconds and reports
// whether the engine found one of the listed best moves.
void runEpdTest(const std::string& fileName, int seconds);
