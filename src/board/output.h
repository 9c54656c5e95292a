// The output channel: every protocol line leaves through sendLine.
#pragma once

#include <string>

// When set, lines are appended here instead of written (tests and fuzzing).
extern std::string* outputCapture;

// Writes text and one line feed to standard output in a single write.
void sendLine(const std::string& text);
// Writes text, a carriage return and a line feed in a single write (perft
// result, board-check message).
void sendCrLfLine(const std::string& text);
