// The evaluation driver: material, tempo, the term groups in order, game
// phase, the lazy exit, interpolation and the final corrections.
#include "eval/evaluate.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/check.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "eval/endgame.h"
#include "eval/evalstate.h"
#include "eval/evaltables.h"
#include "eval/kingsafety.h"
#include "eval/passedpawns.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "eval/trace.h"
#include "eval/weights.h"

static const int drawScaleUnits = 13;      // draw scales are looked at below this many units
static const int lazyUnits = 12;           // the lazy exit needs both sides above this
static const int lazyMargin = 200;
static const int oppositeBishopsPawnSlack = 2;   // pawn-count difference still halved
static const int queenPhase = 4, rookPhase = 2, minorPhase = 1;
static const int maxPhase = 24;
static const int noScaling = 64;           // scale factors are in 64ths

static bool has(Bitboard set, Square s) { return set & squareMask[s]; }

void initEvalState(EvalState& e, const Board& board) {
  e = EvalState();
  e.board = &board;
  e.pawnHash = &e.singleEntry;
  e.pawnHashIndexMask = 0;
  e.pawnHashAllocated = 1;
  e.trace = nullptr;
}

int gamePhase(const Position& p) {
  const int phase = queenPhase * popCount(p.whiteQueens | p.blackQueens) +
                    rookPhase * popCount(p.whiteRooks | p.blackRooks) +
                    minorPhase * popCount(p.whiteKnights | p.blackKnights | p.whiteBishops | p.blackBishops);
  return phase > maxPhase ? maxPhase : phase;
}

int interpolate(int mg, int eg, int phase) { return (eg * (maxPhase - phase) + mg * phase) / maxPhase; }

bool lazyCutoff(int s, int alpha, int beta) { return s + lazyMargin <= alpha || s - lazyMargin >= beta; }

int applyScales(int r, int whiteScale, int blackScale) {
  if (r > 0 && whiteScale != noScaling) return r * whiteScale / noScaling;
  if (r < 0 && blackScale != noScaling) return r * blackScale / noScaling;
  return r;
}

int applyDrawScales(const EvalState& e, int r) { return applyScales(r, e.scale[white], e.scale[black]); }

bool oppositeBishopsHalve(const Position& p, int whiteUnits, int blackUnits) {
  if (whiteUnits != 3 || blackUnits != 3 || !p.whiteBishops || !p.blackBishops) return false;
  const bool opposite = ((p.whiteBishops & lightSquares) && (p.blackBishops & darkSquares)) ||
                        ((p.whiteBishops & darkSquares) && (p.blackBishops & lightSquares));
  const int pawnDifference = popCount(p.whitePawns) - popCount(p.blackPawns);
  return opposite && pawnDifference <= oppositeBishopsPawnSlack && pawnDifference >= -oppositeBishopsPawnSlack;
}

int oppositeBishopCorrection(const Position& p, int r, int whiteUnits, int blackUnits) {
  return oppositeBishopsHalve(p, whiteUnits, blackUnits) ? r / 2 : r;
}

// Attack bonus of side on the enemy king, when its attack counts.
static int kingAttackBonus(EvalState& e, Side side) {
  return attackOnOf(e, side) ? attackBonus(attackWeightOf(e, side), attackerCountOf(e, side)) : 0;
}

// Bishops of side us on a7/b8/h7/g8 shut in by an enemy pawn on b6/c7/g6/f7
// (squares seen from us).
template <Side us, bool traced>
static void trappedBishops(EvalState& e) {
  const Position& p = e.board->position;
  const Bitboard bishops = pieceSet(p, us, bishop), enemyPawns = pieceSet(p, us ^ 1, pawn);
  if (!(bishops & bishopTrapSquares(us))) return;
  static const Square bishopSquare[4] = {A7, B8, H7, G8};
  static const Square pawnSquare[4] = {B6, C7, G6, F7};
  ScorePair score = {0, 0};
  for (int i = 0; i < 4; i++)
    if (has(bishops, relativeSquare(us, bishopSquare[i])) && has(enemyPawns, relativeSquare(us, pawnSquare[i])))
      addWeight<traced>(e, score, us, wTrappedBishop);
  addScore(e, us, score.mg, score.eg);
}

// Centre pawns of side us on their start squares, blocked, with the bishop
// still behind them (squares seen from us).
template <Side us, bool traced>
static void blockedCentrePawns(EvalState& e) {
  const Position& p = e.board->position;
  const Bitboard pawns = pieceSet(p, us, pawn), bishops = pieceSet(p, us, bishop);
  static const Square pawnSquare[2] = {E2, D2}, stopSquare[2] = {E3, D3}, bishopSquare[2] = {F1, C1};
  ScorePair score = {0, 0};
  for (int i = 0; i < 2; i++)
    if (has(pawns, relativeSquare(us, pawnSquare[i])) && has(p.occupied, relativeSquare(us, stopSquare[i])) &&
        has(bishops, relativeSquare(us, bishopSquare[i])))
      addWeight<traced>(e, score, us, wBlockedCentrePawn);
  addScore(e, us, score.mg, score.eg);
}

template <bool traced>
int evaluate(EvalState& e, Side side, int ply, int alpha, int beta) {
  ASSERT(side == white || side == black);
  ASSERT(ply >= 1 && ply < plyStackSize);
  ASSERT(-infinityScore <= alpha && alpha < beta && beta <= infinityScore);
  const Position& p = e.board->position;
  const PlyState& ps = e.board->plyStack[ply];
  const int whiteUnits = ps.material[white], blackUnits = ps.material[black];

  // Scale factors, kings, pawns.
  e.scale[white] = e.scale[black] = noScaling;
  e.kingSq[white] = ps.kingSquare[white];
  e.kingSq[black] = ps.kingSquare[black];
  e.allPawns = p.whitePawns | p.blackPawns;

  // Tempo.
  ScorePair tempo = {0, 0};
  addWeight<traced>(e, tempo, side, wTempo);
  const int tempoScore = side == white ? tempo.mg : -tempo.mg;

  // Draw scales.
  if (whiteUnits < drawScaleUnits || blackUnits < drawScaleUnits) setDrawScales(e, side, ply);

  // No pawns: the endgame evaluation decides alone, from the material as
  // the exchanges count it.
  if (!e.allPawns) {
    e.mgScore = e.egScore = ps.materialBalance + tempoScore;
    evaluatePawnless(e, side, ply);
    if constexpr (traced) {
      e.trace->linear = false;
      e.trace->score = e.mgScore;
    }
    return side == white ? e.mgScore : -e.mgScore;
  }

  // Material, then the tempo.
  ScorePair material = {0, 0};
  for (int type = pawn; type <= queen; type++) {
    const int n = popCount(pieceSet(p, white, type)) - popCount(pieceSet(p, black, type));
    if (n) addWeight<traced>(e, material, white, wPawnValue + type - pawn, n);
  }
  e.mgScore = material.mg;
  e.egScore = material.eg;
  addScore(e, side, tempo.mg, tempo.eg);

  // Pawn structure.
  ScorePair pawnScore;
  if constexpr (traced)
    pawnScore = computePawnStructure<true>(e);
  else
    pawnScore = evaluatePawns(e, ply);
  e.mgScore += pawnScore.mg;
  e.egScore += pawnScore.eg;

  // Kings.
  evaluateKings<traced>(e, ply);

  // Passed pawns.
  if (e.passedFiles[white] | e.passedFiles[black]) evaluatePassedPawns<traced>(e, side, ply);

  // Kings and pawns only: the endgame counts double.
  const bool pawnEnding = whiteUnits == 0 && blackUnits == 0;
  if (pawnEnding) e.egScore *= 2;

  // Trapped bishops.
  trappedBishops<white, traced>(e);
  trappedBishops<black, traced>(e);

  // Blocked centre pawns.
  blockedCentrePawns<white, traced>(e);
  blockedCentrePawns<black, traced>(e);

  // Phase.
  const int phase = gamePhase(p);

  // Lazy exit on a null window when both sides keep their pieces.
  if (!traced && (long long)beta - alpha == 1 && whiteUnits > lazyUnits && blackUnits > lazyUnits) {
    const int lazy = interpolate(e.mgScore, e.egScore, phase);
    const int s = side == white ? lazy : -lazy;
    if (lazyCutoff(s, alpha, beta)) return s;
  }

  // Pieces.
  evaluatePieces<traced>(e, ply);

  // King attack.
  const int attack = kingAttackBonus(e, white) - kingAttackBonus(e, black);
  e.mgScore += attack;

  // Interpolation.
  int r = interpolate(e.mgScore, e.egScore, phase);

  // Opposite-coloured bishops.
  r = oppositeBishopCorrection(p, r, whiteUnits, blackUnits);

  // Draw scales.
  r = applyDrawScales(e, r);

  if constexpr (traced) {
    EvalTrace& t = *e.trace;
    t.fixedMg += attack;
    t.phase = phase;
    t.egFactor = pawnEnding ? 2 : 1;
    t.halved = oppositeBishopsHalve(p, whiteUnits, blackUnits);
    t.scale[white] = e.scale[white];
    t.scale[black] = e.scale[black];
    t.score = r;
  }

  // The side's point of view.
  return side == white ? r : -r;
}
template int evaluate<false>(EvalState& e, Side side, int ply, int alpha, int beta);
template int evaluate<true>(EvalState& e, Side side, int ply, int alpha, int beta);
