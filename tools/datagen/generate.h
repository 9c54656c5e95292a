// Data generation: self-play games on worker processes, their quiet
// positions gathered in game order into one file.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "datagen/selfplay.h"

// The openings datagen plays from unless told otherwise.
extern const char* const defaultOpeningsPath;

struct DatagenOptions {
  std::string out;                                // the file written, or appended to
  std::string openings = defaultOpeningsPath;     // EPD positions the games start from
  long positions = 0;                             // positions the file holds when done
  int threads = 1;                                // worker processes, each playing one game at a time
  bool text = false;                              // text lines instead of 32-byte records
  bool scores = false;                            // text lines also give the search's score
  SelfPlayOptions play;
};

// Plays games on options.threads workers (game i on worker i % threads)
// and appends the positions of games 0, 1, 2, ... in that order to the file
// until it holds options.positions of them: packed records, or with
// options.text "<FEN> [<result>]" lines ("<FEN> [<result>] <score>" with
// options.scores). A file an earlier run left is continued after its last
// whole position; the games of a run that starts from count > 0 positions
// are those of the seed mixed with count (continuedSeed), so that they are
// not the games already in the file. The same options on the same file
// give the same file, whatever the number of workers. Reports progress and
// problems to err; returns the exit code: 0 done, 1 an error (unreadable
// openings, unwritable or full output, a file of the other form, a worker
// lost), 130 interrupted (the file then holds whole positions only).
int generateData(const DatagenOptions& options, std::ostream& err);
// The seed whose games a run plays after count positions already in its
// file: seed itself for count 0, else a well-mixed number of both (below
// 2^63, so that --seed takes it).
uint64_t continuedSeed(uint64_t seed, long count);
