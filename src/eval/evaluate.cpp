// The evaluation driver: material, tempo, the term groups in order, game
// phase, the lazy exit, interpolation and the final corrections.
#include "eval/evaluate.h"

#include "board/attacks.h"
#include "board/bitops.h"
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


// Square numbers used by the fixed-pattern terms.
enum : Square {
  b1 = 1, c1 = 2, f1 = 5, g1 = 6, a2 = 8, c2 = 10, d2 = 11, e2 = 12, f2 = 13, h2 = 15,
  b3 = 17, d3 = 19, e3 = 20, g3 = 22,
  b6 = 41, d6 = 43, e6 = 44, g6 = 46,
  a7 = 48, c7 = 50, d7 = 51, e7 = 52, f7 = 53, h7 = 55, b8 = 57, c8 = 58, f8 = 61, g8 = 62,
};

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
  if (r > 0 && e.whiteScale != noScaling) return r * e.whiteScale / noScaling;
  if (r < 0 && e.blackScale != noScaling) return r * e.blackScale / noScaling;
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

// Bishops on a7/b8/h7/g8 shut in by an enemy pawn on b6/c7/g6/f7, and the mirror.
static void trappedBishops(EvalState& e) {
  const Position& p = e.board->position;
  if (p.whiteBishops & whiteBishopTrapSquares) {
    static const Square bishopSquare[4] = {a7, b8, h7, g8};
    static const Square pawnSquare[4] = {b6, c7, g6, f7};
    for (int i = 0; i < 4; i++)
      if (has(p.whiteBishops, bishopSquare[i]) && has(p.blackPawns, pawnSquare[i])) {
        e.mgScore -= trappedBishopPenalty;
        e.egScore -= trappedBishopPenalty;
      }
  }
  if (p.blackBishops & blackBishopTrapSquares) {
    static const Square bishopSquare[4] = {a2, b1, h2, g1};
    static const Square pawnSquare[4] = {b3, c2, g3, f2};
    for (int i = 0; i < 4; i++)
      if (has(p.blackBishops, bishopSquare[i]) && has(p.whitePawns, pawnSquare[i])) {
        e.mgScore += trappedBishopPenalty;
        e.egScore += trappedBishopPenalty;
      }
  }
}

// Centre pawns on their start squares, blocked, with the bishop still behind them.
static void blockedCentrePawns(EvalState& e) {
  const Position& p = e.board->position;
  if (has(p.whitePawns, e2) && has(p.occupied, e3) && has(p.whiteBishops, f1)) e.mgScore -= blockedCentrePawnPenalty;
  if (has(p.whitePawns, d2) && has(p.occupied, d3) && has(p.whiteBishops, c1)) e.mgScore -= blockedCentrePawnPenalty;
  if (has(p.blackPawns, e7) && has(p.occupied, e6) && has(p.blackBishops, f8)) e.mgScore += blockedCentrePawnPenalty;
  if (has(p.blackPawns, d7) && has(p.occupied, d6) && has(p.blackBishops, c8)) e.mgScore += blockedCentrePawnPenalty;
}

int evaluate(EvalState& e, Side side, int ply, int alpha, int beta) {
  const Position& p = e.board->position;
  const PlyState& ps = e.board->plyStack[ply];
  const int whiteUnits = ps.whiteMaterial, blackUnits = ps.blackMaterial;

  // 1. Scale factors, kings, pawns.
  e.whiteScale = e.blackScale = noScaling;
  e.whiteKingSq = ps.whiteKingSquare;
  e.blackKingSq = ps.blackKingSquare;
  e.allPawns = p.whitePawns | p.blackPawns;

  // 2. Material.
  e.mgScore = e.egScore = ps.materialBalance;

  // 3. Tempo.
  const int tempo = side == white ? tempoBonus : -tempoBonus;
  e.mgScore += tempo;
  e.egScore += tempo;

  // 4. Draw scales.
  if (whiteUnits < drawScaleUnits || blackUnits < drawScaleUnits) setDrawScales(e, side, ply);

  // 5. No pawns: the endgame evaluation decides alone.
  if (!e.allPawns) {
    evaluatePawnless(e, side, ply);
    return side == white ? e.mgScore : -e.mgScore;
  }

  // 6. Pawn structure.
  const ScorePair pawnScore = evaluatePawns(e, ply);
  e.mgScore += pawnScore.mg;
  e.egScore += pawnScore.eg;

  // 7. Kings.
  evaluateKings(e, ply);

  // 8. Passed pawns.
  if (e.whitePassedFiles | e.blackPassedFiles) evaluatePassedPawns(e, side, ply);

  // 9. Kings and pawns only: the endgame counts double.
  if (whiteUnits == 0 && blackUnits == 0) e.egScore *= 2;

  // 10. Trapped bishops.
  trappedBishops(e);

  // 11. Blocked centre pawns.
  blockedCentrePawns(e);

  // 12. Phase.
  const int phase = gamePhase(p);

  // 13. Lazy exit on a null window when both sides keep their pieces.
  if ((long long)beta - alpha == 1 && whiteUnits > lazyUnits && blackUnits > lazyUnits) {
    const int lazy = interpolate(e.mgScore, e.egScore, phase);
    const int s = side == white ? lazy : -lazy;
    if (lazyCutoff(s, alpha, beta)) return s;
  }

  // 14. Pieces.
  evaluatePieces(e, ply);

  // 15. King attack.
  const int whiteBonus = e.whiteAttackOn ? attackBonus(e.whiteAttackWeight, e.whiteAttackers) : 0;
  const int blackBonus = e.blackAttackOn ? attackBonus(e.blackAttackWeight, e.blackAttackers) : 0;
  e.mgScore += whiteBonus - blackBonus;

  // 16. Interpolation.
  int r = interpolate(e.mgScore, e.egScore, phase);

  // 17. Opposite-coloured bishops.
  r = oppositeBishopCorrection(p, r, whiteUnits, blackUnits);

  // 18. Draw scales.
  r = applyDrawScales(e, r);

  // 19. The side's point of view.
  return side == white ? r : -r;
}
