// One self-play game for the training data: a start (the start position or
// an opening, then a few random plies), then the engine against itself at a
// node count per move; the quiet positions it passes through come back
// labelled with the game's result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/types.h"
#include "datagen/packed.h"

// Quiet means: not in check, the best move neither captures nor promotes,
// and the capture search agrees with the static evaluation within this.
const int quietMargin = 60;

// When a game is decided before its end: a score beyond winScore for
// winPlies plies in a row in one side's favour wins; from drawFromPly on, a
// score within drawScore for drawPlies plies in a row draws.
struct Adjudication {
  int winScore = 1000;
  int winPlies = 4;
  int drawFromPly = 80;
  int drawScore = 10;
  int drawPlies = 12;
};

struct SelfPlayOptions {
  uint64_t nodes = 5000;      // the nodes no move's search passes
  uint64_t softNodes = 0;     // above 0: the iteration that passes this many nodes is the move's last
  uint64_t seed = 1;
  int minRandomPlies = 8;     // random plies after the start, from ..
  int maxRandomPlies = 9;     // .. to, both included
  int startMargin = 1000;     // a start is played when the search scores it within this for either side
  int skipPlies = 0;          // searched plies after them whose positions are left out
  Adjudication adjudication;
};

// The search scores written stay within this, either way.
const int writtenScoreLimit = 3000;

// The openings of an EPD file (the first four fields of each line, or six
// with the clocks), or with an empty path the start position alone; false
// with the reason in error when the file cannot be read or holds no
// playable position.
bool readOpenings(const std::string& path, std::vector<std::string>& openings, std::string& error);
// Plays game number index (its opening and random plies chosen from the seed
// and the index alone, so that a game does not depend on which worker plays
// it) and appends the records of its quiet positions to records, each with
// the search's score there (white's view, within writtenScoreLimit) and the
// game's result.
void playSelfPlayGame(const std::vector<std::string>& openings, const SelfPlayOptions& options, uint64_t index,
                      std::vector<PackedPosition>& records);
// Whether the game position is quiet enough to learn from, given the move chosen or
// played there (see quietMargin); runs the capture search, so initSelfPlay
// comes first.
bool quietGamePosition(Move best);

// Readies this process to play: one search thread, its tables sized, the
// engine's own book and endgame tables out of play.
void initSelfPlay();
