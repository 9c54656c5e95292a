// The output channel: every protocol line leaves through sendLine; and the
// text of a move as every protocol writes it.
#pragma once

#include <string>

#include "board/types.h"

// When set, lines are appended here instead of written (tests and fuzzing).
extern std::string* outputCapture;

// Writes text and one line feed to standard output in a single write.
void sendLine(const std::string& text);
// Writes text, a carriage return and a line feed in a single write (perft
// result, board-check message).
void sendCrLfLine(const std::string& text);
// Long algebraic text of a move ("e2e4", "e7e8q"), with the promotion letter
// for a pawn reaching the last rank.
std::string moveText(Move move);
// The letter of a promotion piece type in move text ('n', 'b', 'r' or 'q'),
// 0 for any other type.
char promotionLetter(int type);
