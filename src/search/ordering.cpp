#include "search/ordering.h"

#include <climits>
#include <cstring>

#include "board/exchange.h"
#include "board/evasions.h"
#include "board/keys.h"
#include "board/plystate.h"
#include "search/search.h"

// Once a history value reaches this, the whole table is halved, which keeps
// history scores below the killer band.
static const int historyCeiling = 1400000000;
// Picker state after the node's moves are generated and scored.
static const int stageGenerated = 9;

int history[6][64];
int cutoffCount[6][64];
int failCount[6][64];
Move killers[orderingPlies][2];
Move triedMoves[orderingPlies][moveRowSize];
int triedCount[orderingPlies];
// First row entry not yet handed out by the picker of a ply: [ply].
static int pickNext[orderingPlies];

static inline bool isTactical(Move m) { return (m & tacticalMask) != 0; }

int tacticalOrderScore(Move m) {
  return (typeValue[moveCaptured(m)] + typeValue[movePromotion(m)]) * 32 - typeValue[movePiece(m)];
}

// Scores a freshly generated row by the bands: hash move, captures and
// promotions, killers of this ply and of two plies earlier, history.
static void scoreRow(const Move* row, int* score, int ply) {
  const Move hashMove = plyStack[ply].hashMove;
  const Move k0 = killers[ply][0], k1 = killers[ply][1];
  const Move k2 = ply >= 3 ? killers[ply - 2][0] : 0;
  const Move k3 = ply >= 3 ? killers[ply - 2][1] : 0;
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
      s = history[movePiece(m) - 1][moveTo(m)];
    score[i] = s;
  }
}

// Hands out the best remaining move of a scored row; captures are tested by
// the exchange evaluation only when they reach the top, and a losing one is
// demoted below every quiet move. Handed-out moves are gathered at the front
// of the row by a rotation that keeps the remaining moves in list order, so
// the first of equal scores in list order still wins and each pick scans
// only the moves not yet handed out.
static Move pickBest(Side side, Move* row, int* score, int ply) {
  const int n = (int)row[0];
  int& next = pickNext[ply];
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
      const int e = staticExchange(side, m);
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

Move nextMove(Side side, int ply) {
  PlyState& ps = plyStack[ply];
  if (ps.pickStage == 0) {
    triedCount[ply] = 0;
    generateAllMoves(side, ply);
    scoreRow(moveList[ply], moveScore[ply], ply);
    pickNext[ply] = 1;
    ps.pickStage = stageGenerated;
  }
  const Move m = pickBest(side, moveList[ply], moveScore[ply], ply);
  if (m != 0 && triedCount[ply] < maxMovesPerPly) triedMoves[ply][++triedCount[ply]] = m;
  return m;
}

Move nextEvasion(Side side, int ply) {
  PlyState& ps = plyStack[ply];
  if (ps.pickStage == 0) {
    generateEvasions(side, ply);
    scoreRow(tacticalList[ply], tacticalScore[ply], ply);
    pickNext[ply] = 1;
    ps.pickStage = stageGenerated;
  }
  return pickBest(side, tacticalList[ply], tacticalScore[ply], ply);
}

// A cutoff at a node in check does not charge failures: the evasions are not
// recorded in triedMoves, so the list there belongs to another node and
// charging it would punish moves that were never tried here.
void recordCutoff(Side side, Move move, int ply, int depth) {
  (void)side;
  if (isTactical(move)) return;
  const int type = movePiece(move) - 1, to = moveTo(move);
  history[type][to] += depth * depth;
  if (history[type][to] >= historyCeiling)
    for (int t = 0; t < 6; t++)
      for (int s = 0; s < 64; s++) history[t][s] /= 2;
  if (killers[ply][0] != move) {
    killers[ply][1] = killers[ply][0];
    killers[ply][0] = move;
  }
  if (cutoffCount[type][to] < INT_MAX) cutoffCount[type][to] += 1;
  if (plyStack[ply].inCheck) return;
  for (int i = 1; i < triedCount[ply]; i++) {
    const Move m = triedMoves[ply][i];
    int& fails = failCount[movePiece(m) - 1][moveTo(m)];
    if (!isTactical(m) && fails < INT_MAX) fails += 1;
  }
}

bool historyPrunable(Move move, int depth) {
  const int type = movePiece(move) - 1, to = moveTo(move);
  return (long long)cutoffCount[type][to] * depth < failCount[type][to];
}

void clearSearchTables() {
  memset(killers, 0, sizeof killers);
  for (int p = 0; p < orderingPlies; p++) plyStack[p].hashMove = 0;
  memset(history, 0, sizeof history);
  memset(cutoffCount, 0, sizeof cutoffCount);
  memset(failCount, 0, sizeof failCount);
}
