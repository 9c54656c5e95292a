// Start-up and the main loop.
#pragma once

#include <string>

// Fills every precomputed table in dependency order.
void initTables();
// Runs the engine: start-up, then the main loop (or a command-line tool such
// as "bench"); returns the process exit code.
int runEngine(int argc, char** argv);
// One pass of the engine's move: book or search, play, print, announce.
void playEngineMove();
// Reads one line from standard input; false at the end of input.
bool readInputLine(std::string& line);
