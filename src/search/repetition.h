// Repetition and fifty-move bookkeeping over a board's key history, shared by
// the game and the search.
#pragma once

#include "board/board.h"
#include "board/plystate.h"
#include "board/types.h"
#include "search/scores.h"

// Stores the key of record ply at its place in the history.
void recordKey(Board& b, int ply);
// True when the position of record ply occurred before with the same side to
// move since the last irreversible move.
bool isRepetition(const Board& b, int ply);
// True when the game position (record 1) occurs for the third time.
bool gameRepetition(const Board& b);

// The score of a search node that ends before its moves: a draw by the
// fifty-move rule or by repetition (the node's key is recorded first), or
// alpha when no mate can be shorter than this ply; searchTheNode otherwise.
inline int earlyNodeScore(Board& b, int ply, int alpha) {
  // The search's own reading of the fifty-move rule: a node past the clock
  // is drawn, one at it is still searched, so that a mate given on the
  // hundredth half-move scores as the mate (the node finds no evasion).
  if (b.plyStack[ply].halfmoveClock > fiftyMoveClock) return drawScore;
  recordKey(b, ply);
  if (isRepetition(b, ply)) return drawScore;
  if (alpha > infinityScore - ply) return alpha;
  return searchTheNode;
}
