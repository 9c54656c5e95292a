#include "eval/passedpawns.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/exchange.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "eval/evalstate.h"
#include "eval/evaltables.h"
#include "eval/weights.h"

bool kingInSquare(EvalState& e, Side defender, Side side, Square s) {
  const Side attacker = defender ^ 1;
  const Square q = relativeSquare(attacker, A8 + fileOf[s]);
  int steps = 8 - relativeRank(attacker, s);
  if (side == defender) steps += 1;
  return kingDistance[kingSquareOf(e, defender)][q] <= steps;
}

bool pushUnsafe(const Position& p, Square s, Side colour) {
  const Square to = s + pawnStep(colour);
  if (p.occupied & squareMask[to]) return true;
  return staticExchange(p, colour, makeMoveWord(s, to, pawn, 0, 0)) < 0;
}

// The road value k scaled by a factor in 64ths, rounded; k is never below 10.
static int scaledRoad(int scale, int k) { return (scale * k + 32) / 64; }

// The passed pawns of side us, the most advanced of each file in its passed files.
template <Side us, bool traced>
static void passedPawnsOf(EvalState& e, Side side, int ply) {
  const Side them = us ^ 1;
  const Position& p = e.board->position;
  const int enemyUnits = pieceUnitsOf(e.board->plyStack[ply], them);
  const Square ownKing = kingSquareOf(e, us), enemyKing = kingSquareOf(e, them);
  ScorePair score = {0, 0};
  for (int files = passedFilesOf(e, us); files; files &= files - 1) {
    const Bitboard onFile = pieceSet(p, us, pawn) & pawnRanks & fileMask[firstBit32(files)];
    if (!onFile) continue;   // only after a pawn-key collision
    // The most advanced pawn of the file and its stop square.
    const Square s = frontmostSquare(us, onFile);
    const int r = relativeRank(us, s);
    const Square t = s + pawnStep(us);
    // The bonus by rank.
    addWeight<traced>(e, score, us, wPassedPawn + r - 1);
    // The road value: what stands in front of the pawn, whether it can be
    // caught or pushed safely, and how near the kings are to its next square.
    int k = roadBase;
    const Bitboard front = frontSquares(us, s);
    if (!(front & sidePieces(p, them))) k += roadNoEnemyMan;
    if (!(front & sidePieces(p, us))) k += roadNoOwnMan;
    if (!(front & p.occupied) && enemyUnits == 0 && !kingInSquare(e, them, side, s)) k += roadUnstoppable;
    if (!pushUnsafe(p, s, us)) k += roadSafePush;
    k -= ownKingDistanceWeight * kingDistance[ownKing][t];
    k += enemyKingDistanceWeight * kingDistance[enemyKing][t];
    // Endgame bonus: the rank's bonus scaled by the road value.
    addFixed<traced>(e, score, us, 0, scaledRoad(passedPawnEgScale[r], k));
  }
  addScore(e, us, score.mg, score.eg);
}

template <bool traced>
void evaluatePassedPawns(EvalState& e, Side side, int ply) {
  passedPawnsOf<white, traced>(e, side, ply);
  passedPawnsOf<black, traced>(e, side, ply);
}
template void evaluatePassedPawns<false>(EvalState& e, Side side, int ply);
template void evaluatePassedPawns<true>(EvalState& e, Side side, int ply);
