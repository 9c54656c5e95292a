#include "search/ordering.h"

#include <climits>
#include <cstring>

#include "board/exchange.h"
#include "board/evasions.h"
#include "board/keys.h"
#include "board/plystate.h"

// Once a history value reaches this, the whole table is halved, which keeps
// history scores below the killer band.
static const int historyCeiling = 1400000000;
// Picker state after the node's moves are generated and scored.
static const int stageGenerated = 9;


static inline bool isTactical(Move m) { return (m & tacticalMask) != 0; }

int tacticalOrderScore(Move m) {
  return (typeValue[moveCaptured(m)] + typeValue[movePromotion(m)]) * 32 - typeValue[movePiece(m)];
}

// Scores a freshly generated row by the bands: hash move, captures and
// promotions, killers of this ply and of two plies earlier, history.
static void scoreRow(const SearchThread& t, const Move* row, int* score, int ply) {
  const Move hashMove = t.board.plyStack[ply].hashMove;
  const Move k0 = t.killers[ply][0], k1 = t.killers[ply][1];
  const Move k2 = ply >= 3 ? t.killers[ply - 2][0] : 0;
  const Move k3 = ply >= 3 ? t.killers[ply - 2][1] : 0;
  const int n = (int)row[0];
  for (int i = 1; i <= n; i++) {
    const Move m = row[i];
    int s;
    if (m == hashMove)
      s = hashMoveScore;
    else if (isTactical(m))
      s = tacticalOrderScore(m) + tacticalBase;
    else if (m == k0)
      s = killerScore;
    else if (m == k1)
      s = killerScore - 1;
    else if (m == k2)
      s = killerScore - 2;
    else if (m == k3)
      s = killerScore - 3;
    else
      s = t.history[movePiece(m) - 1][moveTo(m)];
    score[i] = s;
  }
}

// Hands out the best remaining move of a scored row; captures are tested by
// the exchange evaluation only when they reach the top, and a losing one is
// demoted below every quiet move. Handed-out moves are gathered at the front
// of the row by a rotation that keeps the remaining moves in list order, so
// the first of equal scores in list order still wins and each pick scans
// only the moves not yet handed out.
static Move pickBest(SearchThread& t, Side side, Move* row, int* score, int ply) {
  const int n = (int)row[0];
  int& next = t.pickNext[ply];
  for (;;) {
    if (next > n) return 0;
    int bestIndex = next, bestScore = score[next];
    for (int i = next + 1; i <= n; i++)
      if (score[i] > bestScore) {
        bestScore = score[i];
        bestIndex = i;
      }
    const Move m = row[bestIndex];
    if (bestScore >= tacticalBase && bestScore <= tacticalTop) {
      const int e = staticExchange(t.board.position, side, m);
      if (e < 0) {
        score[bestIndex] = e - tacticalBase;
        continue;
      }
    }
    for (int j = bestIndex; j > next; j--) {
      row[j] = row[j - 1];
      score[j] = score[j - 1];
    }
    row[next] = m;
    score[next] = pickedScore;
    next++;
    return m;
  }
}

Move nextMove(SearchThread& t, Side side, int ply) {
  PlyState& ps = t.board.plyStack[ply];
  if (ps.pickStage == 0) {
    t.triedCount[ply] = 0;
    generateAllMoves(t.board, side, ply);
    scoreRow(t, t.board.moveList[ply], t.board.moveScore[ply], ply);
    t.pickNext[ply] = 1;
    ps.pickStage = stageGenerated;
  }
  const Move m = pickBest(t, side, t.board.moveList[ply], t.board.moveScore[ply], ply);
  if (m != 0 && t.triedCount[ply] < maxMovesPerPly) t.triedMoves[ply][++t.triedCount[ply]] = m;
  return m;
}

Move nextEvasion(SearchThread& t, Side side, int ply) {
  PlyState& ps = t.board.plyStack[ply];
  if (ps.pickStage == 0) {
    generateEvasions(t.board, side, ply);
    scoreRow(t, t.board.tacticalList[ply], t.board.tacticalScore[ply], ply);
    t.pickNext[ply] = 1;
    ps.pickStage = stageGenerated;
  }
  return pickBest(t, side, t.board.tacticalList[ply], t.board.tacticalScore[ply], ply);
}

// A cutoff at a node in check does not charge failures: the evasions are not
// recorded in triedMoves, so the list there belongs to another node and
// charging it would punish moves that were never tried here.
void recordCutoff(SearchThread& t, Side side, Move move, int ply, int depth) {
  (void)side;
  if (isTactical(move)) return;
  const int type = movePiece(move) - 1, to = moveTo(move);
  t.history[type][to] += depth * depth;
  if (t.history[type][to] >= historyCeiling)
    for (int kind = 0; kind < 6; kind++)
      for (int s = 0; s < 64; s++) t.history[kind][s] /= 2;
  if (t.killers[ply][0] != move) {
    t.killers[ply][1] = t.killers[ply][0];
    t.killers[ply][0] = move;
  }
  if (t.cutoffCount[type][to] < INT_MAX) t.cutoffCount[type][to] += 1;
  if (t.board.plyStack[ply].inCheck) return;
  for (int i = 1; i < t.triedCount[ply]; i++) {
    const Move m = t.triedMoves[ply][i];
    int& fails = t.failCount[movePiece(m) - 1][moveTo(m)];
    if (!isTactical(m) && fails < INT_MAX) fails += 1;
  }
}

bool historyPrunable(const SearchThread& t, Move move, int depth) {
  const int type = movePiece(move) - 1, to = moveTo(move);
  return (long long)t.cutoffCount[type][to] * depth < t.failCount[type][to];
}

void clearKillers(SearchThread& t) {
  memset(t.killers, 0, sizeof t.killers);
  for (int ply = 0; ply < orderingPlies; ply++) t.board.plyStack[ply].hashMove = 0;
}

void clearThreadTables(SearchThread& t) {
  clearKillers(t);
  memset(t.history, 0, sizeof t.history);
  memset(t.cutoffCount, 0, sizeof t.cutoffCount);
  memset(t.failCount, 0, sizeof t.failCount);
}
