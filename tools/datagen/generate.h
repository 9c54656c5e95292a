// Data generation: self-play games on worker processes, their quiet
// positions gathered in game order into one file, with a run info file
// beside it that says what made it and how far it has come.
#pragma once

#include <ostream>
#include <string>

#include "datagen/selfplay.h"

struct DatagenOptions {
  std::string out;            // the file written, or gone on with
  std::string openings;       // EPD positions the games start from; "" for the start position
  long positions = 0;         // positions the file holds when done; 0 for no bound
  long games = 0;             // games of the whole run (every shard together); 0 for no bound
  int shardIndex = 1;         // this run writes part shardIndex of shardCount (1-based)
  int shardCount = 1;
  int workers = 1;            // worker processes, each playing one game at a time
  bool text = false;          // text lines instead of 32-byte records
  bool scores = false;        // text lines also give the search's score
  SelfPlayOptions play;
};

// The run's games are numbered from 0 (a game's opening and random plies
// come from the seed and its number alone); a shard K of N plays the games
// whose number leaves K - 1 when divided by N, in order, so that the shards
// of one run hold its games once each. The positions of the shard's games
// go to the file in game order until it holds options.positions of them or
// the run's games are played: packed records, or with options.text "<FEN>
// [<result>]" lines ("<FEN> [<result>] <score>" with options.scores). The
// file is always the first positions of that order, whatever the number of
// workers and however often the run was interrupted and started again: a
// file that a run with the same settings left (its run info beside it says
// so) is gone on with from where it stands. Reports progress and problems
// to err; returns the exit code: 0 done, 1 an error (unreadable openings,
// unwritable or full output, a file of the other form or of other settings,
// a worker lost), 130 interrupted (the file then holds whole positions only).
int generateData(const DatagenOptions& options, std::ostream& err);
