// Data generation: self-play games on worker processes, their quiet
// positions gathered in game order into one file.
#pragma once

#include <ostream>
#include <string>

#include "datagen/selfplay.h"

// The openings datagen plays from unless told otherwise.
extern const char* const defaultOpeningsPath;

struct DatagenOptions {
  std::string out;                                // the file written
  std::string openings = defaultOpeningsPath;     // EPD positions the games start from
  long positions = 0;                             // lines to write
  int threads = 1;                                // worker processes, each playing one game at a time
  SelfPlayOptions play;
};

// Plays games on options.threads workers (game i on worker i % threads)
// and writes the positions of games 0, 1, 2, ... in that order until
// options.positions lines are written, so that the same options give the
// same file. Reports progress and problems to err; returns the exit code:
// 0 done, 1 an error (unreadable openings, unwritable or full output, a
// worker lost), 130 interrupted (the file then holds whole lines only).
int generateData(const DatagenOptions& options, std::ostream& err);
