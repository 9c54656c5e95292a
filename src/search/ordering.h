// Move ordering: the two move pickers, killers, history and the cutoff
// statistics that drive history pruning.
#pragma once

#include "board/movegen.h"
#include "board/types.h"
#include "search/thread.h"

// Score bands of the pickers, highest first.
const int hashMoveScore = 2100000000;
const int tacticalBase = 2000000000;
const int tacticalTop = 2099999999;
const int killerScore = 1500000000;
const int pickedScore = -2100000000;   // the move was handed out already

// Ordering score of a capture or promotion: victim and promotion piece first,
// cheaper attacker first.
int tacticalOrderScore(Move m);
// Orders the rest of a scored list: entry i receives the highest score among i..n.
inline void bringBestForward(Move* row, int* score, int i, int n) {
  for (int j = i + 1; j <= n; j++)
    if (score[j] > score[i]) {
      const Move m = row[i];
      row[i] = row[j];
      row[j] = m;
      const int s = score[i];
      score[i] = score[j];
      score[j] = s;
    }
}
// Next move for a node not in check, 0 when none is left.
Move nextMove(SearchThread& t, Side side, int ply);
// Next move for a node in check, 0 when none is left; the evasion count is in
// tacticalList[ply][0] after the first call.
Move nextEvasion(SearchThread& t, Side side, int ply);
// Every history value stays within plus or minus this.
const int historyLimit = 16384;
// A side's piece type as one index, 0..11: white pawn .. king, then black's.
inline int pieceIndexOf(Side side, int type) { return side * 6 + type - 1; }
// A move's piece and destination as one index (see SearchPly::pieceTo).
inline int pieceToOf(Side side, Move m) { return pieceIndexOf(side, movePiece(m)) * 64 + moveTo(m); }
// The counter move at ply: the quiet move that last refuted the move before
// it, 0 when there is none (or that move was the null move).
inline Move counterMoveOf(const SearchThread& t, int ply) {
  const int previous = t.plies[ply - 1].pieceTo;
  return previous != noPieceTo ? t.histories.counterMoves[previous] : 0;
}
// Ordering score of a quiet move at ply: its main history and its
// continuation histories after the moves one and two plies earlier.
int quietHistory(const SearchThread& t, Side side, Move m, int ply);
// The history bonus of a cutoff at depth (and the malus of the moves before it).
int historyBonus(int depth);
// After move cut off at ply: its history gains and the quiet moves and
// captures searched before it (quiets, captures) lose; killers, the counter
// move and the cutoff statistics of history pruning are updated.
void recordCutoff(SearchThread& t, Side side, Move move, int ply, int depth, const Move* quiets, int quietCount,
                  const Move* captures, int captureCount);
// True when moves of this kind fail so often that they may be skipped.
bool historyPrunable(const SearchThread& t, Move move, int depth);
// Clears the thread's killers, hash moves, excluded moves and line of moves:
// what one search learns of its plies.
void clearKillers(SearchThread& t);
// Halves the histories and cutoff statistics: a new search of the same game
// keeps what they learnt, with less weight (the counter moves stay).
void ageHistories(Histories& h);
// Empties every history, the counter moves and the cutoff statistics.
void clearHistories(Histories& h);
// Clears the thread's killers, hash moves and histories.
void clearThreadTables(SearchThread& t);
