#include "search/quiesce.h"

#include "board/attacks.h"
#include "board/check.h"
#include "board/evasions.h"
#include "board/exchange.h"
#include "board/keys.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/plystate.h"
#include "eval/evaluator.h"
#include "search/alphabeta.h"
#include "search/correction.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/params.h"
#include "search/pool.h"
#include "search/pv.h"
#include "search/repetition.h"
#include "search/scores.h"
#include "search/searchmove.h"
#include "search/timecontrol.h"
#include "search/transtable.h"

// From this ply on the position is only evaluated.
static const int staticPly = maxPly - 1;
// Delta cut: a victim is not generated when the stand pat lies at least its
// value plus this margin below alpha.
searchParameter(deltaMargin, 105, 0, 250, 15);
// The delta cut needs this much non-pawn material on the mover's side.
static const int deltaMinUnits = 10;

// Folds the score v of move m into the node's best score, best move and
// window; true when v reaches beta and the node is cut off.
static inline bool foldScore(SearchThread& t, SearchPly& sp, int ply, Move m, int v, int& best, int& alpha, int beta) {
  if (v > best) {
    best = v;
    sp.bestMove = m;
  }
  if (v <= alpha) return false;
  if (v >= beta) return true;
  alpha = v;
  updatePv(t, ply, m);
  return false;
}

// Stores a cutoff of the capture search and returns its score.
static inline int storeCutoff(const Board& b, Side side, int ply, Move m, int v, int staticEval) {
  if (!searchPool.stop) storeLower(b, side, 0, ply, m, v, staticEval);
  return v;
}

// Stores the capture search's result, exact (with its best move) when it
// rose above the alpha the node was entered with, and returns it.
static inline int storeResult(const Board& b, Side side, int ply, Move bestMove, int best, int alphaAtEntry,
                              int staticEval) {
  if (searchPool.stop) return best;
  if (best > alphaAtEntry)
    storeExact(b, side, 0, ply, bestMove, best, staticEval);
  else
    storeUpper(b, side, 0, ply, best, staticEval);
  return best;
}

// The stand pat of a node not in check: the corrected evaluation (the
// caller's, corrected already, when it passes one). transEval receives what
// the table keeps: the evaluation itself, and only when it is the full one,
// which a null window may cut short.
static alwaysInline int standPatScore(SearchThread& t, Side side, int ply, int alpha, int beta, int standPat,
                                      int& transEval) {
  const int correction = evaluationCorrection(t, side, correctionSlots(t, ply));
  if (standPat != noStandPat) {
    transEval = standPat - correction;
    return standPat;
  }
  int e = transEval;
  if (e == noEvaluation) {
    const int low = alpha - correction > -infinityScore ? alpha - correction : -infinityScore;
    const int high = beta - correction < infinityScore ? beta - correction : infinityScore;
    e = staticEvaluation(t.eval, plyAccumulator(t, side, ply), side, ply, low, high > low ? high : low + 1);
    if (beta - alpha > 1) transEval = e;
  }
  return correctedEvaluation(e, correction);
}

// The delta cut: with the stand pat gap below alpha (less the margin), the
// victims worth less than the gap leave the targets, so that their captures
// are not generated.
static alwaysInline void dropDeltaVictims(const Position& p, int gap, Bitboard& whiteTargets, Bitboard& blackTargets) {
  if (gap < typeValue[pawn]) return;
  Bitboard dropped = p.whitePawns | p.blackPawns;
  if (gap >= typeValue[knight]) dropped |= p.whiteKnights | p.blackKnights | p.whiteBishops | p.blackBishops;
  if (gap >= typeValue[rook]) dropped |= p.whiteRooks | p.blackRooks;
  if (gap >= typeValue[queen]) dropped |= p.whiteQueens | p.blackQueens;
  whiteTargets &= ~dropped;
  blackTargets &= ~dropped;
}

int quiesce(SearchThread& t, Side side, int alpha, int beta, int ply, bool checksAllowed, int standPat) {
  ASSERT(side == white || side == black);
  ASSERT(ply >= 1 && ply <= maxPly);
  ASSERT(-mateScore <= alpha && alpha < beta && beta <= mateScore);
  Board& b = t.board;
  const Position& p = b.position;

  // Step 1. Exits before the node is looked at. Long capture sequences read
  // the clock too; once it has run out every node fails high, as the
  // full-width search does, and the result is unused.
  if (b.nodesToTimeCheck <= 0) checkSearchLimits(t);
  if (searchPool.stop) return beta;
  // Deep lines are evaluated statically.
  clearPv(t, ply);
  if (ply >= staticPly) return staticEvaluation(t.eval, plyAccumulator(t, side, ply), side, ply, alpha, beta);
  // Draws by the fifty-move rule and by repetition, and the mate distance.
  const int early = earlyNodeScore(b, ply, alpha);
  if (early != searchTheNode) return early;

  // Step 2. The transposition table: a stored bound that settles the node
  // ends it, and a stored evaluation saves evaluating again.
  int transEval = noEvaluation;
  const int hashScore = probeTransTable(b, side, 0, ply, alpha, beta, &transEval);
  if (hashScore != noTransCutoff) return hashScore;
  const int alphaAtEntry = alpha;

  // Node set-up.
  const PlyState& ps = b.plyStack[ply];
  SearchPly& sp = t.plies[ply];
  const Side other = side ^ 1;
  const int ownUnits = ps.material[side];
  sp.bestMove = 0;
  int best = -infinityScore;
  bool singleReply = false;
  Move* row = b.tacticalList[ply];
  int* score = b.tacticalScore[ply];
  Bitboard whiteTargets = p.whitePieces, blackTargets = p.blackPieces;
  const bool inCheck = ps.inCheck != 0;

  if (inCheck) {
    // Step 3. In check: the evasions, and no stand pat.
    generateEvasions(b, side, ply);
    const int n = (int)row[0];
    if (n == 0) return matedScore(ply);
    singleReply = n == 1;
    for (int i = 1; i <= n; i++) {
      const Move m = row[i];
      score[i] = isTactical(m) ? tacticalOrderScore(m) + tacticalBase : t.histories.main[side][moveFrom(m)][moveTo(m)];
    }
  } else {
    // Step 3, not in check: the stand pat, on the corrected evaluation.
    const int e = standPatScore(t, side, ply, alpha, beta, standPat, transEval);
    if (e > best) best = e;
    if (e > alpha) {
      if (e >= beta) {
        if (!searchPool.stop) storeNullLower(b, side, 0, ply, e, transEval);
        return e;
      }
      alpha = e;
    }
    // Step 4. The delta cut, with the null window and enough material, and
    // the captures.
    if (beta - alpha == 1 && ownUnits >= deltaMinUnits)
      dropDeltaVictims(p, alpha - e - deltaMargin, whiteTargets, blackTargets);
    generateCaptures(b, side, ply, whiteTargets, blackTargets);
    const int n = (int)row[0];
    for (int i = 1; i <= n; i++) score[i] = tacticalOrderScore(row[i]);
  }

  // Step 5. Captures (or evasions) by decreasing score.
  const int n = (int)row[0];
  for (int i = 1; i <= n; i++) {
    bringBestForward(row, score, i, n);
    const Move m = row[i];
    if (!inCheck && staticExchange(p, side, m) < 0) continue;
    if (!makeSearchMove(t, side, m, ply)) continue;
    const bool givesCheck = b.plyStack[ply + 1].inCheck != 0;
    const bool childChecks = checksAllowed && (givesCheck || singleReply);
    const int v = -quiesce(t, other, -beta, -alpha, ply + 1, childChecks, noStandPat);
    unmakeSearchMove(t, side, m, ply);
    if (foldScore(t, sp, ply, m, v, best, alpha, beta)) return storeCutoff(b, side, ply, m, v, transEval);
  }

  // Step 6. Quiet checks, only where allowed and outside check, in
  // generation order.
  if (!checksAllowed || inCheck) return storeResult(b, side, ply, sp.bestMove, best, alphaAtEntry, transEval);
  generateChecks(b, side, ply, whiteTargets, blackTargets);
  const int checks = (int)row[0];
  for (int i = 1; i <= checks; i++) {
    const Move m = row[i];
    if (score[i] != discoveredCheckMark && staticExchange(p, side, m) < 0) continue;
    if (!makeSearchMove(t, side, m, ply)) continue;
    const bool givesCheck = b.plyStack[ply + 1].inCheck != 0;
    const int v = givesCheck ? -quiesce(t, other, -beta, -alpha, ply + 1, true, noStandPat) : best;
    unmakeSearchMove(t, side, m, ply);
    if (foldScore(t, sp, ply, m, v, best, alpha, beta)) return storeCutoff(b, side, ply, m, v, transEval);
  }
  // No capture or check reached beta: the best score found.
  return storeResult(b, side, ply, sp.bestMove, best, alphaAtEntry, transEval);
}
