// Syzygy endgame tables (3 to 7 men), probed through the Fathom library:
// win/draw/loss in the search, and the distance to a zeroing move at the root.
#pragma once

#include <string>

#include "board/board.h"
#include "board/types.h"

// A table result for the side to move.
enum SyzygyOutcome {
  syzygyLoss = 0,
  syzygyBlessedLoss = 1,   // lost, but drawn by the fifty-move rule
  syzygyDraw = 2,
  syzygyCursedWin = 3,     // won, but drawn by the fifty-move rule
  syzygyWin = 4,
  syzygyFailed = -1        // no table answers
};

// An outcome as the game ends under the fifty-move rule: with the rule on,
// the wins and losses it draws are draws; with it off, wins and losses.
inline SyzygyOutcome outcomeUnderRule(SyzygyOutcome outcome, bool fiftyMoveRule) {
  if (outcome == syzygyCursedWin) return fiftyMoveRule ? syzygyDraw : syzygyWin;
  if (outcome == syzygyBlessedLoss) return fiftyMoveRule ? syzygyDraw : syzygyLoss;
  return outcome;
}

// How the search uses the tables (the Syzygy options).
struct SyzygySettings {
  int probeDepth = 1;          // the search probes from this depth on
  bool fiftyMoveRule = true;   // a win or loss the fifty-move rule turns into a draw counts as a draw
  int probeLimit = 7;          // most men probed; 0 switches the probes off
};
extern SyzygySettings syzygySettings;

// Looks for tables in the folders of path (separated by ':'); an empty path
// switches them off. Every table file there is checked first (its size, the
// number its kind begins with and, up to five men, its checksum): a damaged
// one keeps them all out. Returns the most men the tables found cover, and
// 0 with what went wrong in problem when none are in use.
int initSyzygy(const std::string& path, std::string& problem);
// What is wrong with a table file of a kind (0 win/draw/loss, 1 distance to
// mate, 2 distance to zeroing) and men, "" when nothing is.
std::string checkSyzygyFile(const std::string& file, int kind, int men);
// The most men the search probes: those of the tables found within the
// probe limit, 0 when none are in use.
int syzygyMen();
// The outcome for side, to move at record ply of a board (the search keeps
// the side apart from the position), with no
// castling rights and the half-move clock at zero (the tables know nothing
// of either), or syzygyFailed.
SyzygyOutcome probeSyzygyWdl(const Board& b, Side side, int ply);
// One root move's table verdict.
struct SyzygyRootMove {
  Square from, to;
  int promotion;           // piece type, 0 for none
  SyzygyOutcome outcome;   // for the side to move at the root after this move
  int dtz;                 // distance to zeroing of the position after it
};
// The table verdicts of every legal root move of record 1 (with its
// half-move clock); returns how many, or -1 when the tables do not answer.
int probeSyzygyRoot(const Board& b, Side side, SyzygyRootMove* moves, int max);
