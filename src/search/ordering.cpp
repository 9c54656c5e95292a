#include "search/ordering.h"

#include <climits>
#include <cstring>
#include <type_traits>

#include "board/exchange.h"
#include "board/evasions.h"
#include "board/keys.h"
#include "board/plystate.h"

// The largest bonus one cutoff gives.
static const int maxHistoryBonus = 2400;
// Picker state after the node's moves are generated and scored.
static const int stageGenerated = 9;


int tacticalOrderScore(Move m) {
  return (typeValue[moveCaptured(m)] + typeValue[movePromotion(m)]) * 32 - typeValue[movePiece(m)];
}

int quietHistory(const SearchThread& t, Side side, Move m, int ply) {
  const int pt = pieceToOf(side, m);
  int s = t.histories.main[side][moveFrom(m)][moveTo(m)];
  if (t.plies[ply - 1].pieceTo != noPieceTo) s += t.histories.continuation[t.plies[ply - 1].pieceTo][pt];
  if (ply >= 2 && t.plies[ply - 2].pieceTo != noPieceTo) s += t.histories.continuation[t.plies[ply - 2].pieceTo][pt];
  return s;
}

// Capture history as a tie-break inside the victim and attacker order: a
// sixteenth of it, which never lifts a capture past a more valuable victim.
static inline int captureOrderScore(const SearchThread& t, Side side, Move m) {
  return tacticalOrderScore(m) + t.histories.capture[pieceIndexOf(side, movePiece(m))][moveTo(m)][moveCaptured(m)] / 16;
}

// Scores a freshly generated row by the bands: hash move, captures and
// promotions, killers of this ply and of two plies earlier, the counter move,
// history.
static void scoreRow(const SearchThread& t, Side side, const Move* row, int* score, int ply) {
  const SearchPly& sp = t.plies[ply];
  const Move hashMove = sp.hashMove;
  const Move k0 = sp.killers[0], k1 = sp.killers[1];
  const Move k2 = ply >= 3 ? t.plies[ply - 2].killers[0] : 0;
  const Move k3 = ply >= 3 ? t.plies[ply - 2].killers[1] : 0;
  const Move counter = counterMoveOf(t, ply);
  const int n = (int)row[0];
  for (int i = 1; i <= n; i++) {
    const Move m = row[i];
    int s;
    if (m == hashMove)
      s = hashMoveScore;
    else if (isTactical(m))
      s = captureOrderScore(t, side, m) + tacticalBase;
    else if (m == k0)
      s = killerScore;
    else if (m == k1)
      s = killerScore - 1;
    else if (m == k2)
      s = killerScore - 2;
    else if (m == k3)
      s = killerScore - 3;
    else if (m == counter)
      s = killerScore - 4;
    else
      s = quietHistory(t, side, m, ply);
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
  int& next = t.plies[ply].pickNext;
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
  SearchPly& sp = t.plies[ply];
  if (sp.pickStage == 0) {
    t.triedCount[ply] = 0;
    generateAllMoves(t.board, side, ply);
    scoreRow(t, side, t.board.moveList[ply], t.board.moveScore[ply], ply);
    sp.pickNext = 1;
    sp.pickStage = stageGenerated;
  }
  const Move m = pickBest(t, side, t.board.moveList[ply], t.board.moveScore[ply], ply);
  if (m != 0 && t.triedCount[ply] < maxMovesPerPly) t.triedMoves[ply][++t.triedCount[ply]] = m;
  return m;
}

Move nextEvasion(SearchThread& t, Side side, int ply) {
  SearchPly& sp = t.plies[ply];
  if (sp.pickStage == 0) {
    generateEvasions(t.board, side, ply);
    scoreRow(t, side, t.board.tacticalList[ply], t.board.tacticalScore[ply], ply);
    sp.pickNext = 1;
    sp.pickStage = stageGenerated;
  }
  return pickBest(t, side, t.board.tacticalList[ply], t.board.tacticalScore[ply], ply);
}

// Moves a history value towards the limit of the bonus's sign, by the bonus
// less its share of the distance already covered: values never leave the limits.
static inline void applyBonus(int16_t& value, int bonus) {
  value = (int16_t)(value + bonus - value * (bonus < 0 ? -bonus : bonus) / historyLimit);
}

// A quiet move's main and continuation histories.
static void rewardQuiet(SearchThread& t, Side side, Move m, int ply, int bonus) {
  applyBonus(t.histories.main[side][moveFrom(m)][moveTo(m)], bonus);
  const int pt = pieceToOf(side, m);
  if (t.plies[ply - 1].pieceTo != noPieceTo) applyBonus(t.histories.continuation[t.plies[ply - 1].pieceTo][pt], bonus);
  if (ply >= 2 && t.plies[ply - 2].pieceTo != noPieceTo)
    applyBonus(t.histories.continuation[t.plies[ply - 2].pieceTo][pt], bonus);
}

static inline void rewardCapture(SearchThread& t, Side side, Move m, int bonus) {
  applyBonus(t.histories.capture[pieceIndexOf(side, movePiece(m))][moveTo(m)][moveCaptured(m)], bonus);
}

int historyBonus(int depth) {
  const int b = 16 * depth * depth + 128 * depth - 128;
  return b < maxHistoryBonus ? b : maxHistoryBonus;
}

// A cutoff at a node in check does not charge the failure counts: the
// evasions are not recorded in triedMoves, so the list there belongs to
// another node and charging it would punish moves that were never tried here.
void recordCutoff(SearchThread& t, Side side, Move move, int ply, int depth, const Move* quiets, int quietCount,
                  const Move* captures, int captureCount) {
  const int bonus = historyBonus(depth);
  // The captures searched before the cutoff did not refute the position.
  for (int i = 0; i < captureCount; i++) rewardCapture(t, side, captures[i], -bonus);
  if (isTactical(move)) {
    rewardCapture(t, side, move, bonus);
    return;
  }
  // The quiet move that cut off gains, the quiet moves searched before it lose.
  rewardQuiet(t, side, move, ply, bonus);
  for (int i = 0; i < quietCount; i++) rewardQuiet(t, side, quiets[i], ply, -bonus);
  if (t.plies[ply - 1].pieceTo != noPieceTo) t.histories.counterMoves[t.plies[ply - 1].pieceTo] = move;
  Move* killers = t.plies[ply].killers;
  if (killers[0] != move) {
    killers[1] = killers[0];
    killers[0] = move;
  }
  const int type = movePiece(move) - 1, to = moveTo(move);
  if (t.histories.cutoffCount[type][to] < INT_MAX) t.histories.cutoffCount[type][to] += 1;
  if (t.board.plyStack[ply].inCheck) return;
  for (int i = 1; i < t.triedCount[ply]; i++) {
    const Move m = t.triedMoves[ply][i];
    int& fails = t.histories.failCount[movePiece(m) - 1][moveTo(m)];
    if (!isTactical(m) && fails < INT_MAX) fails += 1;
  }
}

bool historyPrunable(const SearchThread& t, Move move, int depth) {
  const int type = movePiece(move) - 1, to = moveTo(move);
  return (long long)t.histories.cutoffCount[type][to] * depth < t.histories.failCount[type][to];
}

void clearKillers(SearchThread& t) {
  for (int ply = 0; ply < searchPlies; ply++) {
    SearchPly& sp = t.plies[ply];
    sp.killers[0] = sp.killers[1] = 0;
    sp.excludedMove = 0;
    sp.hashMove = 0;
    sp.pieceTo = noPieceTo;
  }
}

// Halves every value of a table of history values, whatever its shape.
template <typename Table>
static void halve(Table& table) {
  typedef typename std::remove_all_extents<Table>::type Value;
  Value* values = reinterpret_cast<Value*>(&table);
  for (size_t i = 0; i < sizeof table / sizeof(Value); i++) values[i] /= 2;
}

void ageHistories(Histories& h) {
  halve(h.main);
  halve(h.continuation);
  halve(h.capture);
  halve(h.cutoffCount);
  halve(h.failCount);
}

void clearHistories(Histories& h) { memset(&h, 0, sizeof h); }

void clearThreadTables(SearchThread& t) {
  clearKillers(t);
  clearHistories(t.histories);
}
