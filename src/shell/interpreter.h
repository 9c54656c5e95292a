// The command interpreter: one call per input line.
#pragma once

#include <string>

// Interprets one input line (without its line end).
void interpretLine(const std::string& line);
