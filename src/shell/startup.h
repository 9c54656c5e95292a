// Start-up and the main loop.
#pragma once

#include <string>

// Runs the engine: start-up, then the main loop (or a command-line tool such
// as "bench"); returns the process exit code.
int runEngine(int argc, char** argv);
// When set, every command that can change the position is followed by a
// from-scratch check of the board; a mismatch aborts. On in debug builds.
extern bool boardGuard;
// Runs the board check of boardGuard now.
void guardBoard(const char* after);
