#include "search/quiesce.h"

#include "board/attacks.h"
#include "board/counters.h"
#include "board/evasions.h"
#include "board/exchange.h"
#include "board/keys.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/plystate.h"
#include "eval/evaluate.h"
#include "search/alphabeta.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/repetition.h"
#include "search/scores.h"
#include "search/timecontrol.h"

// From this ply on the position is only evaluated.
static const int staticPly = 49;
// Delta cut: a victim is not generated when the stand pat lies at least its
// value plus this margin below alpha.
static const int deltaMargin = 100;
// The delta cut needs this much non-pawn material on the mover's side.
static const int deltaMinUnits = 10;
// Check generator mark of a discovered check.
static const int discoveredCheckMark = -100;

// Orders the rest of the list: entry i receives the highest score among i..n.
static inline void bringBestForward(Move* row, int* score, int i, int n) {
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

int quiesce(Side side, int alpha, int beta, int ply, bool checksAllowed, int standPat) {
  // Long capture sequences read the clock too; once it has run out every
  // node fails high, as the full-width search does, and the result is unused.
  if (nodesToTimeCheck <= 0) checkSearchLimits();
  if (stopSearch) return beta;
  // 1. Deep lines are evaluated statically.
  clearPv(ply);
  if (ply >= staticPly) return evaluate(side, ply, alpha, beta);
  // 2. Fifty-move rule.
  if (halfmoveClock[ply - 1] > fiftyMoveLimit) return drawScore;
  // 3. Repetition.
  recordKey(ply);
  if (isRepetition(ply)) return drawScore;
  // 4. No mate can be shorter than this ply.
  if (alpha > infinityScore - ply) return alpha;

  // 5. Node set-up.
  PlyState& ps = plyStack[ply];
  const Side other = side ^ 1;
  const Square theirKing = side == white ? ps.blackKingSquare : ps.whiteKingSquare;
  const int ownUnits = side == white ? ps.whiteMaterial : ps.blackMaterial;
  ps.bestMove = 0;
  int best = -infinityScore;
  bool singleReply = false;
  Move* row = tacticalList[ply];
  int* score = tacticalScore[ply];
  Bitboard whiteTargets = position.whitePieces, blackTargets = position.blackPieces;
  const bool inCheck = ps.inCheck != 0;

  if (inCheck) {
    // 6. Evasions, no stand pat.
    generateEvasions(side, ply);
    const int n = (int)row[0];
    if (n == 0) return matedScore(ply);
    singleReply = n == 1;
    for (int i = 1; i <= n; i++) {
      const Move m = row[i];
      score[i] = (m & tacticalMask) ? tacticalOrderScore(m) + tacticalBase : history[movePiece(m) - 1][moveTo(m)];
    }
  } else {
    // 7. Stand pat, delta cut and captures.
    const int e = standPat == noStandPat ? evaluate(side, ply, alpha, beta) : standPat;
    if (e > best) best = e;
    if (e > alpha) {
      if (e >= beta) return e;
      alpha = e;
    }
    const int gap = alpha - e - deltaMargin;
    if (gap >= typeValue[pawn] && beta - alpha == 1 && ownUnits >= deltaMinUnits) {
      Bitboard dropped = position.whitePawns | position.blackPawns;
      if (gap >= typeValue[knight])
        dropped |= position.whiteKnights | position.blackKnights | position.whiteBishops | position.blackBishops;
      if (gap >= typeValue[rook]) dropped |= position.whiteRooks | position.blackRooks;
      if (gap >= typeValue[queen]) dropped |= position.whiteQueens | position.blackQueens;
      whiteTargets &= ~dropped;
      blackTargets &= ~dropped;
    }
    generateCaptures(side, ply, whiteTargets, blackTargets);
    const int n = (int)row[0];
    for (int i = 1; i <= n; i++) score[i] = tacticalOrderScore(row[i]);
  }

  // 8. Captures (or evasions) by decreasing score.
  const int n = (int)row[0];
  for (int i = 1; i <= n; i++) {
    bringBestForward(row, score, i, n);
    const Move m = row[i];
    if (!inCheck && staticExchange(side, m) < 0) continue;
    if (!makeMove(side, m, ply)) {
      unmakeMove(side, m, ply);
      continue;
    }
    const bool givesCheck = attackedBy(side, theirKing) != 0;
    plyStack[ply + 1].inCheck = (uint8_t)givesCheck;
    const bool childChecks = checksAllowed && (givesCheck || singleReply);
    const int v = -quiesce(other, -beta, -alpha, ply + 1, childChecks, noStandPat);
    unmakeMove(side, m, ply);
    if (v > best) {
      best = v;
      ps.bestMove = m;
    }
    if (v > alpha) {
      if (v >= beta) return v;
      alpha = v;
      updatePv(ply, m);
    }
  }

  // 9. Quiet checks only where allowed and outside check.
  if (!checksAllowed || inCheck) return best;

  // 10. Quiet checks, in generation order.
  generateChecks(side, ply, whiteTargets, blackTargets);
  const int checks = (int)row[0];
  for (int i = 1; i <= checks; i++) {
    const Move m = row[i];
    if (score[i] != discoveredCheckMark && staticExchange(side, m) < 0) continue;
    if (!makeMove(side, m, ply)) {
      unmakeMove(side, m, ply);
      continue;
    }
    const bool givesCheck = attackedBy(side, theirKing) != 0;
    plyStack[ply + 1].inCheck = (uint8_t)givesCheck;
    const int v = givesCheck ? -quiesce(other, -beta, -alpha, ply + 1, true, noStandPat) : best;
    unmakeMove(side, m, ply);
    if (v > best) {
      best = v;
      ps.bestMove = m;
    }
    if (v > alpha) {
      if (v >= beta) return v;
      alpha = v;
      updatePv(ply, m);
    }
  }
  // 11.
  return best;
}
