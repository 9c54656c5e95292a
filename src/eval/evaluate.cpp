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

static const int tempoBonus = 10;
static const int drawScaleUnits = 13;      // draw scales are looked at below this many units
static const int lazyUnits = 12;           // the lazy exit needs both sides above this
static const int lazyMargin = 200;
static const int trappedBishopPenalty = 175;
static const int blockedCentrePawnPenalty = 35;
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
}

int gamePhase(const Position& p) {
  const int phase = queenPhase * popCount(p.whiteQueens | p.blackQueens) +
                    rookPhase * popCount(p.whiteRooks | p.blackRooks) +
                    minorPhase * popCount(p.whiteKnights | p.blackKnights | p.whiteBishops | p.blackBishops);
  return phase > maxPhase ? maxPhase : phase;
}

int interpolate(int mg, int eg, int phase) { return (eg * (maxPhase - phase) + mg * phase) / maxPhase; }

bool lazyCutoff(int s, int alpha, int beta) { return s + lazyMargin <= alpha || s - lazyMargin >= beta; }

int applyDrawScales(const EvalState& e, int r) {
  if (r > 0 && e.scale[white] != noScaling) return r * e.scale[white] / noScaling;
  if (r < 0 && e.scale[black] != noScaling) return r * e.scale[black] / noScaling;
  return r;
}

int oppositeBishopCorrection(const Position& p, int r, int whiteUnits, int blackUnits) {
  if (whiteUnits != 3 || blackUnits != 3 || !p.whiteBishops || !p.blackBishops) return r;
  const bool opposite = ((p.whiteBishops & lightSquares) && (p.blackBishops & darkSquares)) ||
                        ((p.whiteBishops & darkSquares) && (p.blackBishops & lightSquares));
  const int pawnDifference = popCount(p.whitePawns) - popCount(p.blackPawns);
  if (opposite && pawnDifference <= oppositeBishopsPawnSlack && pawnDifference >= -oppositeBishopsPawnSlack) return r / 2;
  return r;
}

// Attack bonus of side on the enemy king, when its attack counts.
static int kingAttackBonus(EvalState& e, Side side) {
  return attackOnOf(e, side) ? attackBonus(attackWeightOf(e, side), attackerCountOf(e, side)) : 0;
}

// Bishops of side us on a7/b8/h7/g8 shut in by an enemy pawn on b6/c7/g6/f7
// (squares seen from us).
template <Side us>
static void trappedBishops(EvalState& e) {
  const Position& p = e.board->position;
  const Bitboard bishops = pieceSet(p, us, bishop), enemyPawns = pieceSet(p, us ^ 1, pawn);
  if (!(bishops & bishopTrapSquares(us))) return;
  static const Square bishopSquare[4] = {A7, B8, H7, G8};
  static const Square pawnSquare[4] = {B6, C7, G6, F7};
  for (int i = 0; i < 4; i++)
    if (has(bishops, relativeSquare(us, bishopSquare[i])) && has(enemyPawns, relativeSquare(us, pawnSquare[i])))
      addScore(e, us, -trappedBishopPenalty, -trappedBishopPenalty);
}

// Centre pawns of side us on their start squares, blocked, with the bishop
// still behind them (squares seen from us).
template <Side us>
static void blockedCentrePawns(EvalState& e) {
  const Position& p = e.board->position;
  const Bitboard pawns = pieceSet(p, us, pawn), bishops = pieceSet(p, us, bishop);
  static const Square pawnSquare[2] = {E2, D2}, stopSquare[2] = {E3, D3}, bishopSquare[2] = {F1, C1};
  for (int i = 0; i < 2; i++)
    if (has(pawns, relativeSquare(us, pawnSquare[i])) && has(p.occupied, relativeSquare(us, stopSquare[i])) &&
        has(bishops, relativeSquare(us, bishopSquare[i])))
      addScore(e, us, -blockedCentrePawnPenalty, 0);
}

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

  // Material.
  e.mgScore = e.egScore = ps.materialBalance;

  // Tempo.
  const int tempo = side == white ? tempoBonus : -tempoBonus;
  e.mgScore += tempo;
  e.egScore += tempo;

  // Draw scales.
  if (whiteUnits < drawScaleUnits || blackUnits < drawScaleUnits) setDrawScales(e, side, ply);

  // No pawns: the endgame evaluation decides alone.
  if (!e.allPawns) {
    evaluatePawnless(e, side, ply);
    return side == white ? e.mgScore : -e.mgScore;
  }

  // Pawn structure.
  const ScorePair pawnScore = evaluatePawns(e, ply);
  e.mgScore += pawnScore.mg;
  e.egScore += pawnScore.eg;

  // Kings.
  evaluateKings(e, ply);

  // Passed pawns.
  if (e.passedFiles[white] | e.passedFiles[black]) evaluatePassedPawns(e, side, ply);

  // Kings and pawns only: the endgame counts double.
  if (whiteUnits == 0 && blackUnits == 0) e.egScore *= 2;

  // Trapped bishops.
  trappedBishops<white>(e);
  trappedBishops<black>(e);

  // Blocked centre pawns.
  blockedCentrePawns<white>(e);
  blockedCentrePawns<black>(e);

  // Phase.
  const int phase = gamePhase(p);

  // Lazy exit on a null window when both sides keep their pieces.
  if ((long long)beta - alpha == 1 && whiteUnits > lazyUnits && blackUnits > lazyUnits) {
    const int lazy = interpolate(e.mgScore, e.egScore, phase);
    const int s = side == white ? lazy : -lazy;
    if (lazyCutoff(s, alpha, beta)) return s;
  }

  // Pieces.
  evaluatePieces(e, ply);

  // King attack.
  e.mgScore += kingAttackBonus(e, white) - kingAttackBonus(e, black);

  // Interpolation.
  int r = interpolate(e.mgScore, e.egScore, phase);

  // Opposite-coloured bishops.
  r = oppositeBishopCorrection(p, r, whiteUnits, blackUnits);

  // Draw scales.
  r = applyDrawScales(e, r);

  // The side's point of view.
  return side == white ? r : -r;
}
