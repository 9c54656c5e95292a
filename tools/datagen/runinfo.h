// What made a data file: a text file beside it (FILE.info) that names the
// program's commit, the network, the settings of the games, the seed and the
// shard, and how far the run has come. It sits beside the data rather than
// in it, so that data files still join with cat.
#pragma once

#include <string>

#include "datagen/selfplay.h"

// One run of kalvo-datagen: its settings and how far it has come.
struct RunInfo {
  // What made the file.
  std::string commit;          // the tools' build commit
  std::string network;         // the evaluation network in use, by name and checksum
  std::string openings;        // the openings file, or "" for the start position
  SelfPlayOptions play;
  int shardIndex = 1;          // this file is part shardIndex of shardCount (1-based)
  int shardCount = 1;
  long runGames = 0;           // games in the whole run (every shard), 0 for no bound
  bool text = false;           // text lines instead of records
  bool scores = false;         // text lines with the search's score
  // How far it has come: the file holds the positions of the shard's first
  // gamesDone games, and the first partialPositions of the next one.
  long gamesDone = 0;
  long partialPositions = 0;
  long positions = 0;          // the positions the file holds
};

// The path of the file that describes the data file at path.
std::string runInfoPath(const std::string& path);
// The network now in use as the run info names it: "<source> fnv1a <hex>".
std::string networkIdentity();
// The run info as its text file holds it.
std::string runInfoText(const RunInfo& info);
// Reads the text of a run info file; false with the reason in error when a
// line cannot be read.
bool parseRunInfo(const std::string& text, RunInfo& info, std::string& error);
// The first setting in which two runs differ ("seed 1 and 2"), or "" when a
// run of b may go on from a file that a of them made (the commit, the count
// of games and the progress may differ).
std::string runInfoDifference(const RunInfo& a, const RunInfo& b);
// Writes the run info beside its data file (through a temporary file and a
// rename, so that a reader never sees half of it); false with the reason in
// error.
bool writeRunInfo(const std::string& dataPath, const RunInfo& info, std::string& error);
// Reads the run info of the data file at path into info; found says whether
// there is one. False with the reason in error when it cannot be read.
bool readRunInfo(const std::string& dataPath, RunInfo& info, bool& found, std::string& error);
