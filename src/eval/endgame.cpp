#include "eval/endgame.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "egtb/tables.h"
#include "eval/evalstate.h"
#include "eval/evaltables.h"
#include "eval/weights.h"

// Number of men of each type of both sides.
struct MaterialCount {
  int pawns, knights, bishops, rooks, queens;
  int minors() const { return knights + bishops; }
  int men() const { return pawns + knights + bishops + rooks + queens; }
};

static MaterialCount countMen(const Position& p, Side side) {
  MaterialCount c;
  c.pawns = popCount(pieceSet(p, side, pawn));
  c.knights = popCount(pieceSet(p, side, knight));
  c.bishops = popCount(pieceSet(p, side, bishop));
  c.rooks = popCount(pieceSet(p, side, rook));
  c.queens = popCount(pieceSet(p, side, queen));
  return c;
}

// The draw scale of a side without pawns: the scale the pieces of own
// deserve against the men of enemy, or -1 for no change.
static int pawnlessScale(const MaterialCount& own, const MaterialCount& enemy) {
  const int men = own.men();
  if (men == 0) return drawnScale;
  if (men == 1) {
    if (own.queens == 1)
      return (enemy.queens > 0 || enemy.rooks > 1 || (enemy.rooks == 1 && enemy.minors() > 0) ||
              enemy.minors() > 2)
                 ? drawishScale
                 : -1;
    if (own.rooks == 1)
      return (enemy.queens > 0 || enemy.rooks > 0 || enemy.minors() > 0) ? drawishScale : -1;
    return drawnScale;   // a lone minor piece
  }
  if (men == 2) {
    if (own.queens == 1 && own.minors() == 1)
      return (enemy.queens > 0 || enemy.rooks > 1) ? hardToWinScale : -1;
    if (own.rooks == 2)
      return (enemy.queens > 0 || enemy.rooks > 1 || (enemy.rooks == 1 && enemy.minors() > 0) ||
              enemy.minors() > 2)
                 ? hardToWinScale
                 : -1;
    if (own.rooks == 1 && own.minors() == 1)
      return (enemy.queens > 0 || enemy.rooks > 0 || enemy.minors() > 1) ? drawishScale : -1;
    if (own.bishops == 2)
      return (enemy.queens > 0 || enemy.rooks > 0 || enemy.bishops > 0 || enemy.minors() > 1)
                 ? drawishScale
                 : -1;
    if (own.knights == 2)
      return (enemy.men() == 0 || enemy.pawns < enemy.men()) ? drawishScale : -1;
    if (own.knights == 1 && own.bishops == 1)
      return (enemy.queens > 0 || enemy.rooks > 0 || enemy.minors() > 0) ? drawishScale : -1;
  }
  return -1;
}

// True when every pawn of the set stands on the file mask (and there is one).
static bool allOnFile(Bitboard pawns, Bitboard file) { return pawns && !(pawns & ~file); }

bool pawnHoldsRook(EvalState& e, Side pawnSide, Side side) {
  const Side rookSide = pawnSide ^ 1;
  const Position& p = e.board->position;
  const Square pawnKing = kingSquareOf(e, pawnSide), rookKing = kingSquareOf(e, rookSide);
  const Square pawnSq = firstSquare(pieceSet(p, pawnSide, pawn));
  if (kingDistance[pawnKing][pawnSq] > 2) return false;
  const Square q = relativeSquare(pawnSide, A8 + fileOf[pawnSq]);
  int t = kingDistance[pawnKing][q] + kingDistance[pawnSq][q];
  if (pawnKing == q) t += 1;
  if (pawnKing == pawnSq + pawnStep(pawnSide)) {
    if (fileOf[pawnSq] == 0 || fileOf[pawnSq] == 7) return false;
    t += 1;
  }
  if (!(pieceSet(p, rookSide, rook) & squareMask[q])) t -= 1;
  if (side == pawnSide) t -= 1;
  return t <= kingDistance[rookKing][q];
}

// Whether the rook and pawn of side us against a rook are held by the
// defending king or rook.
template <Side us>
static bool rookPawnHeld(EvalState& e) {
  const Side them = us ^ 1;
  const Position& p = e.board->position;
  const Square ownKing = kingSquareOf(e, us), enemyKing = kingSquareOf(e, them);
  const Square s = firstSquare(pieceSet(p, us, pawn));
  const int f = fileNumber[s];
  const Square q = relativeSquare(us, A8 + fileOf[s]);
  const Square enemyRook = firstSquare(pieceSet(p, them, rook)), ownRook = firstSquare(pieceSet(p, us, rook));
  if (enemyKing == q)
    return (f < 5 && fileNumber[enemyRook] - 2 > f) || (f > 4 && fileNumber[enemyRook] + 2 < f);
  if (frontSquares(us, s) & squareMask[enemyKing]) return true;
  const bool kingOnFarWing = f < 5 ? enemyKing == relativeSquare(us, G7) || enemyKing == relativeSquare(us, H7)
                                   : enemyKing == relativeSquare(us, A7) || enemyKing == relativeSquare(us, B7);
  if (relativeRank(us, s) == 7 && ownRook == s + pawnStep(us) && fileNumber[enemyRook] == f && kingOnFarWing)
    return (relativeRank(us, enemyRook) < 4 && kingDistance[ownKing][s] > 1) ||
           (relativeRank(us, enemyRook) > 3 && kingDistance[ownKing][s] > 2);
  return false;
}

// The squares of the other colour than s.
static Bitboard otherColour(Square s) { return (squareMask[s] & lightSquares) ? darkSquares : lightSquares; }

// Whether the enemy king stands next to (or on) the corner queening square q
// of the rook pawns, all of them on q's file.
static bool rookPawnsHeldInCorner(Bitboard pawns, Square enemyKing, Square q) {
  return allOnFile(pawns, fileMask[fileOf[q]]) && kingDistance[enemyKing][q] <= 1;
}

// The draw scale of a score favouring side us, from the endings below in
// turn (a later one that applies decides); own and enemy are the men of us
// and of the other side.
template <Side us>
static void drawScalesOf(EvalState& e, Side side, int ply, const MaterialCount& own, const MaterialCount& enemy) {
  const Side them = us ^ 1;
  const Position& p = e.board->position;
  const int ownUnits = pieceUnitsOf(e.board->plyStack[ply], us);
  const int enemyUnits = pieceUnitsOf(e.board->plyStack[ply], them);
  const Square enemyKing = kingSquareOf(e, them);
  const Bitboard pawns = pieceSet(p, us, pawn), bishops = pieceSet(p, us, bishop);
  const Square cornerA = relativeSquare(us, A8), cornerH = relativeSquare(us, H8);
  int& scale = scaleOf(e, us);

  // A side without pawns.
  if (own.pawns == 0) {
    const int pawnless = pawnlessScale(own, enemy);
    if (pawnless >= 0) scale = pawnless;
  }

  // Wrong bishop with rook pawns.
  if (ownUnits == 3 && enemyUnits == 0 && own.bishops == 1) {
    if (rookPawnsHeldInCorner(pawns, enemyKing, cornerA) && (bishops & otherColour(cornerA))) scale = drawnScale;
    if (rookPawnsHeldInCorner(pawns, enemyKing, cornerH) && (bishops & otherColour(cornerH))) scale = drawnScale;
  }

  // Kings and rook pawns only, the defending king in the corner.
  if (ownUnits == 0 && enemyUnits == 0 &&
      (rookPawnsHeldInCorner(pawns, enemyKing, cornerA) || rookPawnsHeldInCorner(pawns, enemyKing, cornerH)))
    scale = drawnScale;

  // Pawns on one file blocked by the king on a square the bishop cannot attack.
  if (ownUnits <= 3 && own.knights == 0 && own.pawns > 0 && enemyUnits > 0) {
    const Square s = backmostSquare(us, pawns);
    if (allOnFile(pawns, fileMask[fileOf[s]]) && (frontSquares(us, s) & squareMask[enemyKing]) &&
        (((squareMask[enemyKing] & darkSquares) && !(bishops & darkSquares)) ||
         ((squareMask[enemyKing] & lightSquares) && !(bishops & lightSquares))))
      scale = drawishScale;
  }

  // Knight and one pawn against a piece, the king in front of the pawn.
  if (ownUnits == 3 && enemyUnits > 0 && own.bishops == 0 && own.pawns == 1) {
    const Square s = firstSquare(pawns);
    if ((frontSquares(us, s) & squareMask[enemyKing]) && relativeRank(us, s) < 7) scale = drawishScale;
  }

  // Knight and rook pawn on the seventh against the bare king in the corner.
  if (ownUnits == 3 && own.bishops == 0 && own.pawns == 1 && enemy.men() == 0) {
    if (((pawns & squareMask[relativeSquare(us, A7)]) && kingDistance[enemyKing][cornerA] <= 1) ||
        ((pawns & squareMask[relativeSquare(us, H7)]) && kingDistance[enemyKing][cornerH] <= 1))
      scale = nearlyDrawnScale;
  }

  // Rook against a pawn that is fast enough.
  if (ownUnits == 5 && own.men() == 1 && enemyUnits == 0 && enemy.pawns == 1 && pawnHoldsRook(e, them, side))
    scale = nearlyDrawnScale;

  // Rook and pawn against rook.
  if (own.men() == 2 && own.pawns == 1 && own.rooks == 1 && enemy.men() == 1 && enemy.rooks == 1 &&
      rookPawnHeld<us>(e))
    scale = drawishScale;
}

void setDrawScales(EvalState& e, Side side, int ply) {
  const MaterialCount w = countMen(e.board->position, white), b = countMen(e.board->position, black);
  drawScalesOf<white>(e, side, ply, w, b);
  drawScalesOf<black>(e, side, ply, b, w);
}

// Mating corner table for a bishop standing on the squares of the set.
static const SquareTable& cornerFor(Bitboard bishops) {
  return (bishops & lightSquares) ? kbnLightCorner : kbnDarkCorner;
}

// The mating drive of a position without pawns when side us has the knight
// and bishop against the bare king or the rook and bishop against the rook:
// the enemy king goes to a corner of the bishop's colour. Returns whether
// either applied.
template <Side us>
static bool matingCorner(EvalState& e, int ownUnits, int enemyUnits) {
  const Side them = us ^ 1;
  const Position& p = e.board->position;
  const Bitboard bishops = pieceSet(p, us, bishop);
  const bool knightAndBishop = ownUnits == 6 && enemyUnits == 0 && !(rooksQueens(p, us) | rooksQueens(p, them)) &&
                               pieceSet(p, us, knight) && bishops;
  const bool rookAndBishop = ownUnits == 8 && enemyUnits == 5 && bishops;
  if (!knightAndBishop && !rookAndBishop) return false;
  const int drive = cornerWeight * cornerFor(bishops)[kingSquareOf(e, them)] -
                    kingsApartWeight * kingDistance[e.kingSq[white]][e.kingSq[black]];
  const int sign = us == white ? 1 : -1;
  if (knightAndBishop)
    e.mgScore += sign * drive;
  else   // the division truncates toward zero, so it gives the same seen from either side
    e.mgScore = sign * ((sign * e.mgScore + drive) / rookBishopDivisor);
  return true;
}

void evaluatePawnless(EvalState& e, Side side, int ply) {
  const Position& p = e.board->position;
  const int whiteUnits = e.board->plyStack[ply].material[white], blackUnits = e.board->plyStack[ply].material[black];
  const int kingsApart = kingDistance[e.kingSq[white]][e.kingSq[black]];

  // The bitbases first.
  if (distanceTablesPresent) {
    const int v = probeEndgameTables(p, side, ply);
    if (v != noIndex) {
      e.mgScore = v;
      return;
    }
  }

  // The mating drives of knight and bishop, and of rook and bishop against
  // rook; at most one side has the material of either.
  if (matingCorner<white>(e, whiteUnits, blackUnits) || matingCorner<black>(e, blackUnits, whiteUnits)) return;

  // Mop-up: the losing king to the edge, the kings together, never past zero.
  if (e.mgScore != 0) {
    const bool whiteAhead = e.mgScore > 0;
    const Square losingKing = whiteAhead ? e.kingSq[black] : e.kingSq[white];
    int lead = whiteAhead ? e.mgScore : -e.mgScore;
    lead -= kingCentrality[losingKing] / 2 + mopUpDistanceWeight * kingsApart;
    if (lead < 0) lead = 1;
    e.mgScore = whiteAhead ? lead : -lead;
  }

  // Draw scales.
  e.mgScore = applyDrawScales(e, e.mgScore);
}
