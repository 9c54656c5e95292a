// What the search tells the layer above while it runs (one record per
// thinking line, and the root move it is on), and what it returns.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/wdl.h"

// What a line's score is: the iteration's score, or a bound on it from a
// search whose window the score fell outside of (above: a lower bound, the
// move may be better still; below: an upper bound).
enum LineBound { exactLine, lowerBoundLine, upperBoundLine };

// One thinking line: an iteration's score and line with the search's counts.
struct IterationReport {
  int depth;            // the iteration
  int selDepth;         // the deepest ply from the root any thread reached in its iteration
  int multiPv;          // the line's place from 1 when several are shown, 0 when one is
  int score;            // for the side to move, mate scores as the search keeps them
  LineBound bound;      // exact, or the bound a re-search's window gave it
  int64_t elapsedMs;    // since the search's clock started
  uint64_t nodes;       // over every thread
  int hashFull;         // per mille of the transposition table in use by this search (sampled)
  uint64_t tbHits;      // endgame-table hits of the main thread (own and Syzygy)
  WinDrawLoss wdl;      // the score's chances for the side to move, by the model of the engine's games
  const Move* line;     // the playable root line: line[1 .. length]
  int length;
};

// Implemented by each protocol's formatter; a null function hears nothing.
// Each finished iteration reports each of its lines once; a search that
// stop cuts short reports what its last iteration found.
struct SearchReporter {
  void (*iteration)(const IterationReport& report);   // an iteration's line, or a bound found in it
  void (*currentMove)(Move move, int number);         // the root move (its place from 1) now searched, deep iterations only
  int64_t boundLinesFromMs;                           // a score outside the window is reported from this time of the search on
};

// The outcome of one search.
struct ThinkResult {
  Move move;         // the move chosen, 0 when the side to move has none
  Move ponder;       // the reply the move's line expects, or 0
  int score;         // its score
  int depth;         // the deepest iteration finished, 0 when none was
  bool mateFound;    // an iteration scored a mate in one
  bool checkmated;   // no move because the side to move is mated (else stalemate)
  const Move* line;  // the move's line, line[1 .. lineLength], kept by the main thread until its next search
  int lineLength;
};
