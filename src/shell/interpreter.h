// The command interpreter: one call per input line.
#pragma once

#include <string>
#include <vector>

// Interprets one input line (without its line end).
void interpretLine(const std::string& line);
// Reads one move in long algebraic text and plays it on the game board;
// false (and nothing played) when the text names no legal move.
bool applyMoveText(const std::string& token);
// Whether a token has the shape of a move text.
bool isMoveText(const std::string& token);
// The tokens of a line: maximal runs of characters other than space.
std::vector<std::string> splitTokens(const std::string& line);
// The text after the first space of line, empty when there is none.
std::string restOfLine(const std::string& line);

