#include "eval/passedpawns.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/exchange.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "eval/evalstate.h"
#include "eval/evaltables.h"

static const int passedBaseEg = 20;        // every passed pawn's endgame bonus
static const int roadBase = 80;            // starting road value k
static const int roadNoEnemyMan = 40;      // no enemy man on the path
static const int roadNoOwnMan = 10;        // no own man on the path
static const int roadUnstoppable = 600;    // empty path, no enemy pieces, king outside the square
static const int roadSafePush = 50;
static const int ownKingDistanceWeight = 10;
static const int enemyKingDistanceWeight = 30;

bool blackKingInSquare(EvalState& e, Side side, Square s) {
  const Square q = 56 + fileOf[s];
  int steps = 8 - rankNumber[s];
  if (side == black) steps += 1;
  return kingDistance[e.blackKingSq][q] <= steps;
}

bool whiteKingInSquare(EvalState& e, Side side, Square s) {
  const Square q = fileOf[s];
  int steps = rankNumber[s] - 1;
  if (side == white) steps += 1;
  return kingDistance[e.whiteKingSq][q] <= steps;
}

bool pushUnsafe(const Position& p, Square s, Side colour) {
  const Square to = colour == white ? s + 8 : s - 8;
  if (p.occupied & squareMask[to]) return true;
  return staticExchange(p, colour, makeMoveWord(s, to, pawn, 0, 0)) < 0;
}

// The road value k scaled by a factor in 64ths, rounded; k is never below 10.
static int scaledRoad(int scale, int k) { return (scale * k + 32) / 64; }

void evaluatePassedPawns(EvalState& e, Side side, int ply) {
  const Position& p = e.board->position;
  const int whiteUnits = e.board->plyStack[ply].whiteMaterial;
  const int blackUnits = e.board->plyStack[ply].blackMaterial;

  for (int files = e.whitePassedFiles; files; files &= files - 1) {
    const Bitboard onFile = p.whitePawns & pawnRanks & fileMask[firstBit32(files)];
    if (!onFile) continue;   // only after a pawn-key collision
    // 1. The most advanced pawn of the file and its stop square.
    const Square s = lastSquare(onFile);
    const int r = rankNumber[s];
    const Square t = s + 8;
    // 2. Middlegame bonus by rank.
    e.mgScore += passedPawnMg[r];
    // 3.-8. The road value.
    int k = roadBase;
    const Bitboard front = whiteFrontSquares[s];
    if (!(front & p.blackPieces)) k += roadNoEnemyMan;
    if (!(front & p.whitePieces)) k += roadNoOwnMan;
    if (!(front & p.occupied) && blackUnits == 0 && !blackKingInSquare(e, side, s)) k += roadUnstoppable;
    if (!pushUnsafe(p, s, white)) k += roadSafePush;
    k -= ownKingDistanceWeight * kingDistance[e.whiteKingSq][t];
    k += enemyKingDistanceWeight * kingDistance[e.blackKingSq][t];
    // 9.-10. Endgame bonus.
    e.egScore += passedBaseEg + scaledRoad(passedPawnEgScale[r], k);
  }

  for (int files = e.blackPassedFiles; files; files &= files - 1) {
    const Bitboard onFile = p.blackPawns & pawnRanks & fileMask[firstBit32(files)];
    if (!onFile) continue;
    const Square s = firstSquare(onFile);
    const int r = 9 - rankNumber[s];   // relative rank
    const Square t = s - 8;
    e.mgScore -= passedPawnMg[r];
    int k = roadBase;
    const Bitboard front = blackFrontSquares[s];
    if (!(front & p.whitePieces)) k += roadNoEnemyMan;
    if (!(front & p.blackPieces)) k += roadNoOwnMan;
    if (!(front & p.occupied) && whiteUnits == 0 && !whiteKingInSquare(e, side, s)) k += roadUnstoppable;
    if (!pushUnsafe(p, s, black)) k += roadSafePush;
    k -= ownKingDistanceWeight * kingDistance[e.blackKingSq][t];
    k += enemyKingDistanceWeight * kingDistance[e.whiteKingSq][t];
    e.egScore -= passedBaseEg + scaledRoad(passedPawnEgScale[r], k);
  }
}
