// One self-play game for the tuning data: an opening, a few random plies,
// then the engine against itself at a fixed node count per move; the quiet
// positions it passes through come back labelled with the game's result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/types.h"
#include "datagen/packed.h"

// Quiet means: not in check, the best move neither captures nor promotes,
// and the capture search agrees with the static evaluation within this.
const int quietMargin = 60;

struct SelfPlayOptions {
  uint64_t nodes = 5000;      // per move
  uint64_t seed = 1;
  int minRandomPlies = 2;     // random plies after the opening, from ..
  int maxRandomPlies = 6;     // .. to, both included
  int skipPlies = 0;          // searched plies after them whose positions are left out
};

// The search scores written stay within this, either way.
const int writtenScoreLimit = 3000;

// The openings of an EPD file (the first four fields of each line, or six
// with the clocks); false with the reason in error when the file cannot be
// read or holds no playable position.
bool readOpenings(const std::string& path, std::vector<std::string>& openings, std::string& error);
// Plays game number index (its opening and random plies chosen from the seed
// and the index alone, so that a game does not depend on which worker plays
// it) and appends the records of its quiet positions to records, each with
// the search's score there (white's view, within writtenScoreLimit) and the
// game's result.
void playSelfPlayGame(const std::vector<std::string>& openings, const SelfPlayOptions& options, uint64_t index,
                      std::vector<PackedPosition>& records);
// Whether the game position is quiet for the tuner, given the move chosen or
// played there (see quietMargin); runs the capture search, so initSelfPlay
// comes first.
bool quietGamePosition(Move best);

// Readies this process to play: one search thread, its tables sized, the
// engine's own book and endgame tables out of play.
void initSelfPlay();
