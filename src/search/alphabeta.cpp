#include "search/alphabeta.h"

#include <cmath>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/check.h"
#include "board/exchange.h"
#include "board/keys.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/plystate.h"
#include "egtb/syzygy.h"
#include "egtb/tables.h"
#include "eval/evaltables.h"
#include "eval/evaluator.h"
#include "search/correction.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/params.h"
#include "search/pool.h"
#include "search/pv.h"
#include "search/quiesce.h"
#include "search/repetition.h"
#include "search/scores.h"
#include "search/searchmove.h"
#include "search/timecontrol.h"
#include "search/transtable.h"

// search() runs its steps in the order they are numbered there. A step's
// heading gives the Elo that the SPRT which accepted it measured against the
// engine of the day without it (one thread, 16 MB, the openings of
// openings-dev.epd); a step without a figure was not measured on its own.
// The searchParameter values of the search (here, in the capture search and
// at the root) were tuned together by SPSA, and kept at +28.2 ± 10.5 at
// 8+0.08 over the values before.

// Null move: the reduction is the base, a ply per nullDepthDivisor of depth
// and a ply per nullEvalDivisor of evaluation above beta (at most
// nullEvalPlies); then the verification reduction, and the material below
// which (with enough depth left) a null-move cutoff is verified.
searchParameter(nullReduction, 6, 2, 6, 1);
searchParameter(nullDepthDivisor, 6, 3, 10, 1);
searchParameter(nullEvalDivisor, 201, 100, 400, 20);
static const int nullEvalPlies = 3;
static const int verifyReduction = 5;
static const int nullMinDepth = 2;
static const int noVerifyUnits = 10;
static const int noVerifyMaxDepth = 5;

// Razoring: depth limit, margins, and the material it needs.
static const int razorMaxDepth = 3;
searchParameter(razorMarginShallow, 156, 50, 300, 15);
searchParameter(razorMarginDeep, 332, 150, 600, 30);
static const int razorMinUnits = 10;

// Internal iterative deepening at PV nodes without a hash move.
static const int iidMinDepth = 3;

// Reverse futility: a non-PV node this shallow whose evaluation exceeds beta
// by this margin per ply (a ply less when improving) returns it, unless the
// opponent's last move made a threat.
static const int reverseFutilityMaxDepth = 6;
searchParameter(reverseFutilityMargin, 80, 40, 150, 8);

// Futility of a quiet move at the depth its reduction leaves: the evaluation
// plus the base and a margin per ply must reach alpha, unless the move's
// history is at least the limit.
static const int futilityMaxDepth = 6;
searchParameter(futilityBase, 102, 30, 200, 10);
searchParameter(futilityMargin, 90, 40, 160, 8);
searchParameter(futilityHistoryLimit, 12056, 4000, 16000, 1000);

// Move-count pruning: at this depth and below, quiet moves after the first
// (3 + depth * depth) / 2, or 3 + depth * depth when improving, are skipped.
static const int moveCountMaxDepth = 8;

// Exchange pruning: at this depth and below, quiet moves that lose more than
// the quiet margin per ply and captures that lose more than the capture
// margin per ply squared are skipped.
static const int exchangeMaxDepth = 6;
searchParameter(exchangeQuietMargin, 58, 20, 120, 6);
searchParameter(exchangeCaptureMargin, 21, 5, 50, 3);

// History pruning: depth limit and moves searched before it applies (depth + this).
static const int historyMaxDepth = 6;
static const int historyMoveMargin = 2;

// Syzygy: a table result holds whatever the depth, so it is stored this
// many plies deeper than the node: searches of the node a few plies deeper
// still take it from the transposition table.
static const int syzygyDepthBonus = 6;

// ProbCut: from this depth on, a node off the principal variation ends when
// a capture beats beta by the margin in the capture search and then in a
// search this many plies shallower.
static const int probCutMinDepth = 5;
searchParameter(probCutMargin, 95, 40, 250, 10);
static const int probCutReduction = 4;

// Singular extension: from this depth on, a table move whose own score gave
// the lower bound, searched at most singularDepthSlack plies shallower, is
// extended when every other move fails below that bound less singularMargin
// per ply, searched to half the depth; when they reach beta even so, a node
// off the principal variation returns what they reached (multi-cut).
static const int singularMinDepth = 8;
static const int singularDepthSlack = 3;
searchParameter(singularMargin, 2, 1, 5, 1);

// Extensions: none beyond this many times the iteration's depth, so that no
// line grows without end (the singularity test, which only extends, stops
// there too).
static const int extensionDepthFactor = 2;

// Searched quiet moves and captures remembered per node for the history malus.
static const int maxSearchedMoves = 64;

// Late-move reductions: from this depth on, for quiet moves after the first
// (after the second at PV nodes), by ln(depth) * ln(move number) / divisor
// plus a base, in hundredths of a ply; a ply less per this much history.
static const int reductionMinDepth = 3;
searchParameter(reductionBase, 76, 0, 150, 10);
searchParameter(reductionDivisor, 224, 150, 350, 15);
searchParameter(reductionHistoryUnit, 4958, 2000, 12000, 600);
// The reduction of a quiet move by depth and move number, both capped at 63.
static int lateMoveReduction[64][64];

// What the steps of a node read: where it stands, and what the steps
// before its moves found. search() fills it as the steps go; a new fact
// of the node is a field here.
struct Node {
  Side side;                 // to move
  int ply, depth;
  NodeKind kind;
  bool onPv;                 // kind == pvNode
  // The kind of a child searched with the null window at its full depth:
  // below a cut node an all node, below the others a cut node. A reduced
  // child is searched as a cut node: the late move is expected to fail low,
  // a reply to refute it; it is searched again if it does not.
  NodeKind childKind;
  bool inCheck;
  // The table move that a search of the node without it (the singularity
  // test) leaves out, 0 in every other search. Neither the transposition
  // table nor the endgame tables answer such a search, nothing prunes it
  // before the moves, and it stores nothing.
  Move excluded;
  // Off the principal variation, not in check and no singularity test: the
  // steps before the moves may end the node without them.
  bool pruneBeforeMoves;
  bool mayExtend;            // mayExtendAt the node's ply
  int ownUnits;              // the side's piece units (PlyState::material)
  // The static evaluation (evaluateNode).
  int rawEval;               // the evaluation itself, which the table keeps; noEvaluation in check
  int staticEval;            // corrected, read by every decision; noEvaluation in check
  CorrectionSlots slots;     // where the node falls in the correction tables (none in check)
  bool improving;            // the side stands better than two plies ago
  // The null move (nullMoveSearch).
  Square threatSquare;       // where the reply to the null move captured, noSquare otherwise
  // The singularity test (singularTest).
  Move singularMove;         // the table move found singular, extended; 0 for none
};

// What the move loop knows of the move it is at: the pruning, the
// extensions and the reductions read it, and a new fact of a move is a
// field here.
struct MoveFacts {
  Move move;
  bool quiet;              // neither a capture nor a promotion
  bool prunable;           // the pruning may skip it: shallow, not in check, a move that escapes a mate found
  bool quietPrunable;      // prunable, quiet, not extended before the move and no passed pawn's move
  int exchange;            // its static exchange where exchange pruning reads it, 0 otherwise
  int number;              // the legal moves of the node so far, this one included
  bool givesCheck;
  int extension;           // plies it is searched deeper
  int newDepth;            // depth - 1 + extension
  int history;             // quietHistory of a quiet move, 0 for the others
  int reduction;           // its late-move reduction, -1 until it is needed
};

// The moves of a node searched so far, which lose history when a later
// move cuts off.
struct SearchedMoves {
  Move quiets[maxSearchedMoves];
  Move captures[maxSearchedMoves];   // and promotions
  int quietCount, captureCount;
};


void initReductions() {
  for (int depth = 1; depth < 64; depth++)
    for (int moves = 1; moves < 64; moves++)
      lateMoveReduction[depth][moves] = (reductionBase + (int)(100.0 * log(depth) * log(moves) / reductionDivisor)) / 100;
}

bool safePawnToSeventh(const Position& p, Side side, Move m) {
  const int toRank = rankOfSquare(moveTo(m));
  return movePiece(m) == pawn && (toRank == 1 || toRank == 6) && staticExchange(p, side, m) >= 0;
}

bool passedPawnMove(const Position& p, Side side, int pieceType, Square to) {
  return pieceType == pawn && (passedMasks[side][to] & pieceSet(p, side ^ 1, pawn)) == 0;
}

// True when a node at ply may still be extended.
static inline bool mayExtendAt(const SearchThread& t, int ply) { return ply < extensionDepthFactor * t.iterationDepth; }

// True when the transposition table holds an upper bound below bound from a
// search at least depth deep: a search of that depth for bound would fail low.
static bool transUpperBelow(const Board& b, Side side, int ply, int depth, int bound) {
  TransFields f;
  if (!lookUpTransEntry(side, b.plyStack[ply].hashKey, f)) return false;
  return f.upperDepth >= depth && f.upperDepth >= 0 && scoreFromTrans(f.upperBound, ply) < bound;
}

// A beta or a score in the tables' or the mates' range ends nothing: a
// shallow search neither proves a mate nor refutes one.
int probCut(SearchThread& t, Side side, int beta, int ply, int depth, int staticEval, int rawEval) {
  Board& b = t.board;
  const Position& p = b.position;
  const int probBeta = beta + probCutMargin;
  const int reducedDepth = depth - probCutReduction;
  if (beta <= -syzygyWinScore + maxPly || probBeta >= syzygyWinScore - maxPly) return searchTheNode;
  if (transUpperBelow(b, side, ply, reducedDepth, probBeta)) return searchTheNode;
  generateCaptures(b, side, ply, p.whitePieces, p.blackPieces);
  Move* row = b.tacticalList[ply];
  int* score = b.tacticalScore[ply];
  const int n = (int)row[0];
  for (int i = 1; i <= n; i++) score[i] = tacticalOrderScore(row[i]);
  for (int i = 1; i <= n; i++) {
    bringBestForward(row, score, i, n);   // the most valuable victim first
    const Move m = row[i];
    if (staticExchange(p, side, m) < probBeta - staticEval) continue;
    if (!makeSearchMove(t, side, m, ply)) continue;
    int v = -quiesce(t, side ^ 1, -probBeta, -probBeta + 1, ply + 1, true, noStandPat);
    if (v >= probBeta) v = -search(t, side ^ 1, -probBeta, -probBeta + 1, ply + 1, reducedDepth, nullMoveAllowed, allNode);
    unmakeSearchMove(t, side, m, ply);
    if (searchPool.stop) return beta;
    if (v >= probBeta && v < syzygyWinScore - maxPly) {
      storeLower(b, side, reducedDepth + 1, ply, m, v, rawEval);
      return v;
    }
  }
  return searchTheNode;
}

// Whether the opponent's last move made a threat the static evaluation does
// not see: a passed pawn moved, or a piece now bears on the squares around
// this side's king.
static inline bool lastMoveThreatens(const SearchThread& t, Side side, int ply) {
  if (t.plies[ply - 1].pieceTo == noPieceTo) return false;
  const Board& b = t.board;
  const Position& p = b.position;
  const Move previous = t.plies[ply - 1].currentMove;
  const Square to = moveTo(previous);
  const int type = movePromotion(previous) ? movePromotion(previous) : movePiece(previous);
  if (type == pawn && passedPawnMove(p, side ^ 1, pawn, to)) return true;
  const Bitboard attacks = type == pawn ? pawnAttacksFrom(side ^ 1, to) : pieceAttacks(p, type, to);
  return (attacks & kingAttacks[kingSquareOf(b.plyStack[ply], side)]) != 0;
}

// The node at ply for side, before any step has run.
static alwaysInline Node nodeAt(const SearchThread& t, Side side, int ply, int depth, NodeKind kind) {
  const PlyState& ps = t.board.plyStack[ply];
  Node n;
  n.side = side;
  n.ply = ply;
  n.depth = depth;
  n.kind = kind;
  n.onPv = kind == pvNode;
  n.childKind = kind == cutNode ? allNode : cutNode;
  n.inCheck = ps.inCheck != 0;
  n.excluded = t.plies[ply].excludedMove;
  n.pruneBeforeMoves = !n.onPv && !n.inCheck && !n.excluded;
  n.mayExtend = mayExtendAt(t, ply);
  n.ownUnits = ps.material[side];
  n.rawEval = noEvaluation;
  n.staticEval = noEvaluation;
  n.slots = CorrectionSlots{};
  n.improving = false;
  n.threatSquare = noSquare;
  n.singularMove = 0;
  return n;
}

// Endgame tables with few men left: the engine's own first (they know the
// distance to mate), then Syzygy's, which know win, draw or loss and are
// exact only after a capture or pawn move; a bound that does not decide
// the window leaves the node to the search (searchTheNode).
static alwaysInline int probeEndgames(SearchThread& t, const Node& n, int alpha, int beta) {
  Board& b = t.board;
  const int men = popCount(b.position.occupied);
  if (distanceTablesPresent && men <= egtbMenLimit) {
    const int r = probeEndgameTables(b.position, n.side, n.ply);
    if (r != noIndex) {
      t.tbHits++;
      return n.side == white ? r : -r;
    }
  }
  if (men > syzygyMen() || b.plyStack[n.ply].halfmoveClock != 0 || n.depth < syzygySettings.probeDepth)
    return searchTheNode;
  const SyzygyOutcome outcome = probeSyzygyWdl(b, n.side, n.ply);
  if (outcome == syzygyFailed) return searchTheNode;
  t.tbHits++;
  const int v = syzygyOutcomeScore(outcome, n.ply, syzygySettings.fiftyMoveRule);
  if (v >= syzygyWinScore - maxPly) {
    if (v < beta) return searchTheNode;
    storeLower(b, n.side, n.depth + syzygyDepthBonus, n.ply, 0, v);
  } else if (v <= -syzygyWinScore + maxPly) {
    if (v > alpha) return searchTheNode;
    storeUpper(b, n.side, n.depth + syzygyDepthBonus, n.ply, v);
  } else {
    storeExact(b, n.side, n.depth + syzygyDepthBonus, n.ply, 0, v);
  }
  return v;
}

// The full static evaluation (none in check), from the transposition table
// when it has one, and corrected by what earlier searches found of such
// positions: the table keeps the evaluation itself, every decision reads the
// corrected one, kept per ply. The side is improving when it stands better
// than two plies ago.
static alwaysInline void evaluateNode(SearchThread& t, Node& n, int transEval) {
  const int ply = n.ply;
  if (!n.inCheck) {
    n.rawEval = transEval;
    if (n.rawEval == noEvaluation)
      n.rawEval = staticEvaluation(t.eval, plyAccumulator(t, n.side, ply), n.side, ply, -infinityScore, infinityScore);
    n.slots = correctionSlots(t, ply);
    n.staticEval = correctedEvaluation(n.rawEval, evaluationCorrection(t, n.side, n.slots));
  }
  t.plies[ply].staticEval = n.staticEval;
  n.improving = !n.inCheck && (ply < 3 || t.plies[ply - 2].staticEval == noEvaluation ||
                               n.staticEval > t.plies[ply - 2].staticEval);
}

// Razoring: an evaluation so far below alpha this close to the horizon
// leaves the captures to decide. At depth 1 the capture search's score is
// the node's; deeper it is taken only when it confirms the fail low.
// searchTheNode when the node is searched.
static alwaysInline int razor(SearchThread& t, const Node& n, int alpha, int beta) {
  if (n.depth > razorMaxDepth || n.staticEval > alpha || n.ownUnits < razorMinUnits) return searchTheNode;
  if (n.depth <= 1 && n.staticEval + razorMarginShallow <= alpha)
    return quiesce(t, n.side, alpha, beta, n.ply, true, n.staticEval);
  if (n.depth >= 2 && n.staticEval + razorMarginDeep <= alpha) {
    const int v = quiesce(t, n.side, alpha, beta, n.ply, true, n.staticEval);
    if (v <= alpha) return v;
  }
  return searchTheNode;
}

// Reverse futility: far enough above beta that no quiet move of the
// opponent's can bring the score back. After a sacrifice the defender
// stands far above beta while the attack goes on, so a node whose opponent
// has just moved a passed pawn or brought a piece to bear on the squares
// around its king is searched (the null move still tests it).
static alwaysInline bool reverseFutile(const SearchThread& t, const Node& n, int beta) {
  return n.depth <= reverseFutilityMaxDepth && n.staticEval < mateZone &&
         n.staticEval - reverseFutilityMargin * (n.depth - (n.improving ? 1 : 0)) >= beta &&
         !lastMoveThreatens(t, n.side, n.ply);
}

// The null move, with its verification: when a pass, searched shallower,
// still fails high, the node ends; where zugzwang is likely (little
// material, enough depth left) only once a search of the node itself,
// shallower and with no pass, confirms it. A reply to the pass that
// captures names the threatened square, whose moves history pruning keeps.
// searchTheNode when the node is searched.
static alwaysInline int nullMoveSearch(SearchThread& t, Node& n, int alpha, int beta) {
  Board& b = t.board;
  const Side side = n.side;
  const int ply = n.ply, depth = n.depth;
  const int evalPlies = (n.staticEval - beta) / nullEvalDivisor;
  const int nullDepth = depth - nullReduction - depth / nullDepthDivisor - (evalPlies < nullEvalPlies ? evalPlies : nullEvalPlies);
  // Not when the table says that a search this deep fails low.
  if (transUpperBelow(b, side, ply, nullDepth, beta)) return searchTheNode;
  makeSearchNull(t, side, ply);
  int v = -search(t, side ^ 1, -beta, -alpha, ply + 1, nullDepth, nullMoveForbidden, allNode);
  unmakeSearchNull(t, side, ply);
  if (v >= beta) {
    // A pass proves no mate.
    if (v > mateZone) v = beta;
    if (n.ownUnits >= noVerifyUnits || depth <= noVerifyMaxDepth) {
      if (!searchPool.stop) storeNullLower(b, side, depth, ply, v, n.rawEval);
      return v;
    }
    int w = search(t, side, alpha, beta, ply, depth - verifyReduction, nullMoveForbidden, n.kind);
    if (w >= beta) {
      if (w > mateZone) w = beta;
      if (!searchPool.stop) storeNullLower(b, side, depth, ply, w, n.rawEval);
      return w;
    }
  }
  const Move reply = t.plies[ply + 1].bestMove;
  if (reply & captureFlag) n.threatSquare = moveTo(reply);
  return searchTheNode;
}

// Internal iterative deepening: a principal-variation node without a table
// move searches itself shallower first (with the full window below alpha
// when that fails low) and takes the move found there as its table move.
static alwaysInline void internalDeepening(SearchThread& t, const Node& n, int alpha, int beta) {
  const int depth = n.depth;
  const int shallow = depth / 2 < depth - 2 ? depth / 2 : depth - 2;
  const int v = search(t, n.side, alpha, beta, n.ply, shallow, nullMoveAllowed, n.kind);
  if (v <= alpha) search(t, n.side, -infinityScore, beta, n.ply, shallow, nullMoveAllowed, n.kind);
  SearchPly& sp = t.plies[n.ply];
  sp.hashMove = sp.bestMove;
}

// The singularity test of the table move: when every other move, searched
// to half the depth, fails below the move's lower bound less a margin, the
// move is singular (extended); when they reach beta all the same, a node
// off the principal variation returns their score (multi-cut). A null
// move's bound says nothing of the table move, so only a bound the move
// itself reached is tested. searchTheNode when the node is searched.
static alwaysInline int singularTest(SearchThread& t, Node& n, int beta) {
  SearchPly& sp = t.plies[n.ply];
  const Move transMove = sp.hashMove;
  TransFields f;
  if (!lookUpTransEntry(n.side, t.board.plyStack[n.ply].hashKey, f) || f.move != transMove || !f.lowerByMove ||
      f.lowerDepth < n.depth - singularDepthSlack)
    return searchTheNode;
  const int transScore = scoreFromTrans(f.lowerBound, n.ply);
  if (transScore <= -syzygyWinScore || transScore >= syzygyWinScore) return searchTheNode;
  const int singularBeta = transScore - singularMargin * n.depth;
  sp.excludedMove = transMove;
  const NodeKind kind = n.onPv ? allNode : n.kind;
  const int v = search(t, n.side, singularBeta - 1, singularBeta, n.ply, n.depth / 2, nullMoveForbidden, kind);
  sp.excludedMove = 0;
  sp.hashMove = transMove;
  if (searchPool.stop) return beta;
  if (v < singularBeta)
    n.singularMove = transMove;
  else if (!n.onPv && v >= beta && v < syzygyWinScore)
    return v;
  return searchTheNode;
}

// The extension of move m known before it is made, on the principal
// variation: a safe pawn move to the seventh rank, a winning recapture.
static alwaysInline int extensionBeforeMove(const SearchThread& t, const Node& n, Move m) {
  const Position& p = t.board.position;
  if (safePawnToSeventh(p, n.side, m)) return 1;
  const Move previous = t.plies[n.ply - 1].currentMove;
  return (m & captureFlag) && (previous & captureFlag) && moveTo(previous) == moveTo(m) &&
                 staticExchange(p, n.side, m) > 0
             ? 1
             : 0;
}

// The plies by which a late quiet move is reduced, at most newDepth - 1.
static alwaysInline int reductionOf(const SearchThread& t, const Node& n, const MoveFacts& mf) {
  const int depth = n.depth, number = mf.number;
  int r = lateMoveReduction[depth < 63 ? depth : 63][number < 63 ? number : 63];
  // More off the principal variation, and more again at a node expected to
  // fail high (its first good move will do), less for the moves that
  // refuted positions before and for checks.
  if (n.kind != pvNode) r++;
  if (n.kind == cutNode) r++;
  if (!n.improving) r++;
  const Move m = mf.move;
  if (m == t.plies[n.ply].killers[0] || m == t.plies[n.ply].killers[1] || m == counterMoveOf(t, n.ply)) r--;
  if (mf.givesCheck) r--;
  r -= mf.history / reductionHistoryUnit;
  if (r > mf.newDepth - 1) r = mf.newDepth - 1;
  return r > 0 ? r : 0;
}

// True when the move, made already, is skipped: a quiet move that changes
// nothing urgent, or a move that loses material. quietsSeen counts the
// quiet moves of the node so far, this one included; lateMoveCount is the
// number of them move-count pruning keeps.
static alwaysInline bool movePruned(const SearchThread& t, const Node& n, MoveFacts& mf, int quietsSeen,
                                    int lateMoveCount, int alpha) {
  const int depth = n.depth;
  // Exchange pruning of a capture or promotion, checks included.
  if (!mf.quiet) return mf.exchange < -exchangeCaptureMargin * depth * depth;
  if (!mf.quietPrunable || mf.givesCheck) return false;
  mf.reduction = reductionOf(t, n, mf);
  const int reduced = mf.newDepth - mf.reduction;
  // Move-count pruning.
  if (quietsSeen > lateMoveCount) return true;
  // History pruning: moves of this piece to this square fail far more often
  // than they cut off; not the moves of the man the null move's reply threatens.
  if (!n.onPv && depth <= historyMaxDepth && moveFrom(mf.move) != n.threatSquare &&
      mf.number > depth + historyMoveMargin && historyPrunable(t, mf.move, depth))
    return true;
  // Futility pruning at the depth the reduction leaves.
  if (reduced <= futilityMaxDepth && mf.history < futilityHistoryLimit &&
      n.staticEval + futilityBase + futilityMargin * reduced <= alpha)
    return true;
  // Exchange pruning of a quiet move.
  return mf.exchange < -exchangeQuietMargin * depth;
}

// The score of the move, made already: principal-variation search with
// late-move reductions. Late quiet moves are searched reduced with the null
// window first; one that beats alpha is searched again at full depth with
// the null window, and only then, at PV nodes, with the full window.
static alwaysInline int searchMove(SearchThread& t, const Node& n, MoveFacts& mf, int alpha, int beta) {
  const Side other = n.side ^ 1;
  const int ply = n.ply, newDepth = mf.newDepth;
  const bool reducible =
      n.depth >= reductionMinDepth && mf.quiet && !n.inCheck && mf.number > (n.onPv ? 2 : 1);
  if (reducible && mf.reduction < 0) mf.reduction = reductionOf(t, n, mf);
  const int r = reducible ? mf.reduction : 0;
  int v = -infinityScore;
  if (r > 0) {
    v = -search(t, other, -alpha - 1, -alpha, ply + 1, newDepth - r, nullMoveAllowed, cutNode);
    if (v > alpha) v = -search(t, other, -alpha - 1, -alpha, ply + 1, newDepth, nullMoveAllowed, n.childKind);
  } else if (!n.onPv || mf.number > 1) {
    v = -search(t, other, -alpha - 1, -alpha, ply + 1, newDepth, nullMoveAllowed, n.childKind);
  }
  if (n.onPv && (mf.number == 1 || (v > alpha && v < beta)))
    v = -search(t, other, -beta, -alpha, ply + 1, newDepth, nullMoveAllowed, pvNode);
  return v;
}

// Keeps a searched move for the malus of a later cutoff.
static alwaysInline void rememberSearched(SearchedMoves& searched, const MoveFacts& mf) {
  if (mf.quiet && searched.quietCount < maxSearchedMoves)
    searched.quiets[searched.quietCount++] = mf.move;
  else if (!mf.quiet && searched.captureCount < maxSearchedMoves)
    searched.captures[searched.captureCount++] = mf.move;
}

// After the move reached beta with score v (a search the clock did not
// cut short): the table stores the cutoff, a quiet move's score above the
// evaluation corrects it, and the histories learn from the move and the
// moves searched before it.
static alwaysInline void recordBetaCutoff(SearchThread& t, const Node& n, const MoveFacts& mf, int v,
                                          const SearchedMoves& searched) {
  const Side side = n.side;
  if (!n.excluded) storeLower(t.board, side, n.depth, n.ply, mf.move, v, n.rawEval);
  if (!n.excluded && !n.inCheck && mf.quiet && v > n.staticEval && v < syzygyWinScore - maxPly)
    updateCorrection(t, side, n.slots, n.depth, v - n.staticEval);
  recordCutoff(t, side, mf.move, n.ply, n.depth, searched.quiets, searched.quietCount, searched.captures,
               searched.captureCount);
}

// After every move was searched without a cutoff (and the clock did not
// cut the search short), best the best score and bestMove its move: the
// table stores the result, an upper bound when no move raised alpha. An
// upper bound below the evaluation, or an exact score reached by a quiet
// move, says how far off the evaluation was.
static alwaysInline void recordResult(SearchThread& t, const Node& n, int best, Move bestMove, bool alphaRaised) {
  const Side side = n.side;
  if (!alphaRaised)
    storeUpper(t.board, side, n.depth, n.ply, best, n.rawEval);
  else
    storeExact(t.board, side, n.depth, n.ply, bestMove, best, n.rawEval);
  if (!n.inCheck && best > -syzygyWinScore + maxPly && best < syzygyWinScore - maxPly &&
      (alphaRaised ? !isTactical(bestMove) : best < n.staticEval))
    updateCorrection(t, side, n.slots, n.depth, best - n.staticEval);
}

int search(SearchThread& t, Side side, int alpha, int beta, int ply, int depth, NullMoveUse nullMove, NodeKind kind) {
  ASSERT(side == white || side == black);
  ASSERT(ply >= 1 && ply <= maxPly);
  ASSERT(-mateScore <= alpha && alpha < beta && beta <= mateScore);
  Board& b = t.board;
  const Position& p = b.position;

  // Step 1. Exits before the node is looked at. Horizon: the quiescence
  // search takes over.
  if (depth <= 0) return quiesce(t, side, alpha, beta, ply, true, noStandPat);
  // The periodic check of the clock, the node limit and the input.
  if (b.nodesToTimeCheck <= 0) checkSearchLimits(t);
  // Out of time: the result is not used.
  if (searchPool.stop) return beta;
  // No node is expanded at the ply limit: the line ends on its evaluation.
  if (ply >= maxPly) return staticEvaluation(t.eval, plyAccumulator(t, side, ply), side, ply, alpha, beta);
  SearchPly& sp = t.plies[ply];
  // The line is emptied before the draw exits below, so that a parent taking
  // a draw score never copies a line left over from an earlier node.
  clearPv(t, ply);
  // Draws by the fifty-move rule and by repetition, and the mate distance.
  if (!sp.excludedMove) {
    const int early = earlyNodeScore(b, ply, alpha);
    if (early != searchTheNode) return early;
  }

  // The node's record: the steps below fill in what they find.
  Node n = nodeAt(t, side, ply, depth, kind);
  sp.bestMove = 0;
  sp.hashMove = 0;

  // Step 2. The transposition table: a bound that settles the window ends a
  // node off the principal variation; the entry's move and evaluation serve
  // every node.
  int transEval = noEvaluation;
  const int hashScore = probeTransTable(b, side, depth, ply, alpha, beta, &transEval, &sp.hashMove);
  if (!n.onPv && !n.excluded && hashScore != noTransCutoff) return hashScore;

  // Step 3. The endgame tables.
  if (!n.excluded) {
    const int v = probeEndgames(t, n, alpha, beta);
    if (v != searchTheNode) return v;
  }

  // Step 4. The static evaluation and its correction (correction history:
  // +34.3 ± 15.8 at 8+0.08).
  evaluateNode(t, n, transEval);

  // Step 5. Razoring and reverse futility.
  if (n.pruneBeforeMoves) {
    const int v = razor(t, n, alpha, beta);
    if (v != searchTheNode) return v;
    if (reverseFutile(t, n, beta)) return n.staticEval;
  }

  // Step 6. The null move, with its verification.
  if (n.pruneBeforeMoves && nullMove == nullMoveAllowed && n.ownUnits > 0 && depth >= nullMinDepth &&
      n.staticEval >= beta) {
    const int v = nullMoveSearch(t, n, alpha, beta);
    if (v != searchTheNode) return v;
  }

  // Step 7. Internal iterative deepening.
  if (n.onPv && sp.hashMove == 0 && depth >= iidMinDepth) internalDeepening(t, n, alpha, beta);

  // Step 8. ProbCut (+9.4 ± 5.6 at 8+0.08), but not against a threat of the
  // opponent's last move: winning material at a shallow depth says nothing
  // about a mating attack it makes.
  if (n.pruneBeforeMoves && depth >= probCutMinDepth && !lastMoveThreatens(t, side, ply)) {
    const int v = probCut(t, side, beta, ply, depth, n.staticEval, n.rawEval);
    if (v != searchTheNode) return v;
  }

  // Step 9. The singularity test of the table move: the singular extension
  // and the multi-cut (+32.4 ± 15.9 at 8+0.08).
  if (!n.excluded && depth >= singularMinDepth && sp.hashMove != 0 && n.mayExtend) {
    const int v = singularTest(t, n, beta);
    if (v != searchTheNode) return v;
  }

  // Step 10. The move loop, in the pickers' order.
  clearPv(t, ply + 1);
  sp.bestMove = 0;
  sp.pickStage = 0;
  Move m = n.inCheck ? nextEvasion(t, side, ply) : nextMove(t, side, ply);
  // A node in check without evasions is mated.
  if (n.inCheck && b.tacticalList[ply][0] == 0) return matedScore(ply);
  const bool singleEvasion = n.inCheck && b.tacticalList[ply][0] == 1;
  const int lateMoveCount = depth <= moveCountMaxDepth ? (3 + depth * depth) / (n.improving ? 1 : 2) : maxMovesPerPly;
  int best = -infinityScore;
  bool alphaRaised = false;
  int legalMoves = 0, quietsSeen = 0;
  SearchedMoves searched;
  searched.quietCount = searched.captureCount = 0;
  for (; m != 0; m = n.inCheck ? nextEvasion(t, side, ply) : nextMove(t, side, ply)) {
    if (m == n.excluded) continue;
    MoveFacts mf;
    mf.move = m;
    mf.quiet = !isTactical(m);
    // Step 10a. Extensions known before the move.
    mf.extension = n.onPv && n.mayExtend ? extensionBeforeMove(t, n, m) : 0;
    // Step 10b. Whether the pruning may skip the move: only once a move has
    // been found that escapes a mate. The exchange value, taken before the
    // move is made, only where exchange pruning may use it.
    mf.prunable = !n.inCheck && best > -mateZone && depth <= exchangeMaxDepth;
    mf.quietPrunable =
        mf.prunable && mf.quiet && mf.extension == 0 && !passedPawnMove(p, side, movePiece(m), moveTo(m));
    mf.exchange = mf.quietPrunable || (mf.prunable && !mf.quiet) ? staticExchange(p, side, m) : 0;
    // Step 10c. Make the move; illegal moves are skipped.
    if (!makeSearchMove(t, side, m, ply)) continue;
    mf.number = ++legalMoves;
    // Step 10d. Extensions known after it: a check, the only way out of
    // check, the singular move.
    mf.givesCheck = b.plyStack[ply + 1].inCheck != 0;
    if ((mf.givesCheck || singleEvasion || m == n.singularMove) && n.mayExtend) mf.extension = 1;
    mf.newDepth = depth - 1 + mf.extension;
    mf.history = mf.quiet ? quietHistory(t, side, m, ply) : 0;
    mf.reduction = -1;
    if (mf.quiet) quietsSeen++;

    // Step 10e. Pruning: move count, history, futility and exchange. A
    // pruned move counts as no better than the best so far.
    const bool pruned = mf.prunable && movePruned(t, n, mf, quietsSeen, lateMoveCount, alpha);
    // Step 10f. The search of the move, reduced when it comes late (a ply
    // more at cut nodes, with the cut and all nodes: +13.2 ± 9.0 at 8+0.08).
    const int v = pruned ? best : searchMove(t, n, mf, alpha, beta);
    unmakeSearchMove(t, side, m, ply);

    // Step 10g. The score: a better one becomes the node's best; one at or
    // above beta ends the node, and the table, the correction and the
    // histories learn from the cutoff.
    if (v > best) {
      best = v;
      sp.bestMove = m;
    }
    if (v > alpha) {
      if (v >= beta) {
        if (!searchPool.stop) recordBetaCutoff(t, n, mf, v, searched);
        return v;
      }
      alpha = v;
      updatePv(t, ply, m);
      alphaRaised = true;
    }
    if (!pruned) rememberSearched(searched, mf);
  }

  // Step 11. The node's result: stalemate, or the result stored and learnt
  // from. A search cut short by the clock stores nothing, since its
  // unsearched moves make the bounds wrong.
  if (legalMoves == 0) return n.excluded ? alpha : drawScore;
  if (searchPool.stop || n.excluded) return best;
  recordResult(t, n, best, sp.bestMove, alphaRaised);
  return best;
}
