// Start-up and the main loop.
#pragma once

#include <string>

// Runs the engine: start-up, then the main loop (or a command-line tool such
// as "bench"); returns the process exit code.
int runEngine(int argc, char** argv);
// With fullChecks on, checks the game board from scratch; a mismatch aborts.
void guardBoard(const char* after);
