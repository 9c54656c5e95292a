#include "eval/endgame.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "egtb/tables.h"
#include "eval/evalstate.h"
#include "eval/evaltables.h"

static const int drawnScale = 0;
static const int nearlyDrawnScale = 4;
static const int drawishScale = 8;
static const int hardToWinScale = 16;
static const int cornerWeight = 2;            // mating-corner table factor
static const int kingsApartWeight = 10;       // per step between the kings when mating
static const int rookBishopDivisor = 4;       // rook and bishop against rook
static const int mopUpDistanceWeight = 3;

static const Square a1 = 0, h1 = 7, a8 = 56, h8 = 63;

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

// Rule 1 for a side without pawns: the scale the pieces of own deserve
// against the men of enemy, or -1 for no change.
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

bool whitePawnHoldsRook(EvalState& e, Side side) {
  const Position& p = e.board->position;
  const Square wk = e.whiteKingSq, bk = e.blackKingSq;
  const Square pawnSq = firstSquare(p.whitePawns);
  if (kingDistance[wk][pawnSq] > 2) return false;
  const Square q = 56 + fileOf[pawnSq];
  int t = kingDistance[wk][q] + kingDistance[pawnSq][q];
  if (wk == q) t += 1;
  if (wk == pawnSq + 8) {
    if (fileOf[pawnSq] == 0 || fileOf[pawnSq] == 7) return false;
    t += 1;
  }
  if (!(p.blackRooks & squareMask[q])) t -= 1;
  if (side == white) t -= 1;
  return t <= kingDistance[bk][q];
}

bool blackPawnHoldsRook(EvalState& e, Side side) {
  const Position& p = e.board->position;
  const Square wk = e.whiteKingSq, bk = e.blackKingSq;
  const Square pawnSq = firstSquare(p.blackPawns);
  if (kingDistance[bk][pawnSq] > 2) return false;
  const Square q = fileOf[pawnSq];
  int t = kingDistance[bk][q] + kingDistance[pawnSq][q];
  if (bk == q) t += 1;
  if (bk == pawnSq - 8) {
    if (fileOf[pawnSq] == 0 || fileOf[pawnSq] == 7) return false;
    t += 1;
  }
  if (!(p.whiteRooks & squareMask[q])) t -= 1;
  if (side == black) t -= 1;
  return t <= kingDistance[wk][q];
}

// Rule 8 for white: rook and pawn against rook that the defending king or
// rook holds.
static bool whiteRookPawnHeld(EvalState& e) {
  const Position& p = e.board->position;
  const Square wk = e.whiteKingSq, bk = e.blackKingSq;
  const Square s = firstSquare(p.whitePawns);
  const int f = fileNumber[s];
  const Square q = 56 + fileOf[s];
  const Square rb = firstSquare(p.blackRooks), rw = firstSquare(p.whiteRooks);
  if (bk == q) return (f < 5 && fileNumber[rb] - 2 > f) || (f > 4 && fileNumber[rb] + 2 < f);
  if (fileNumber[bk] == f && bk > s) return true;
  if (rankNumber[s] == 7 && rw == s + 8 && fileNumber[rb] == f &&
      ((f < 5 && (bk == 54 || bk == 55)) || (f > 4 && (bk == 48 || bk == 49))))
    return (rankNumber[rb] < 4 && kingDistance[wk][s] > 1) || (rankNumber[rb] > 3 && kingDistance[wk][s] > 2);
  return false;
}

static bool blackRookPawnHeld(EvalState& e) {
  const Position& p = e.board->position;
  const Square wk = e.whiteKingSq, bk = e.blackKingSq;
  const Square s = firstSquare(p.blackPawns);
  const int f = fileNumber[s];
  const Square q = fileOf[s];
  const Square rb = firstSquare(p.blackRooks), rw = firstSquare(p.whiteRooks);
  if (wk == q) return (f < 5 && fileNumber[rw] - 2 > f) || (f > 4 && fileNumber[rw] + 2 < f);
  if (fileNumber[wk] == f && wk < s) return true;
  if (rankNumber[s] == 2 && rb == s - 8 && fileNumber[rw] == f &&
      ((f < 5 && (wk == 14 || wk == 15)) || (f > 4 && (wk == 8 || wk == 9))))
    return (rankNumber[rw] > 5 && kingDistance[bk][s] > 1) || (rankNumber[rw] < 6 && kingDistance[bk][s] > 2);
  return false;
}

void setDrawScales(EvalState& e, Side side, int ply) {
  const Position& p = e.board->position;
  const int whiteUnits = e.board->plyStack[ply].whiteMaterial, blackUnits = e.board->plyStack[ply].blackMaterial;
  const Square wk = e.whiteKingSq, bk = e.blackKingSq;
  const MaterialCount w = countMen(p, white), b = countMen(p, black);

  // 1. A side without pawns.
  if (w.pawns == 0) {
    const int scale = pawnlessScale(w, b);
    if (scale >= 0) e.whiteScale = scale;
  }
  if (b.pawns == 0) {
    const int scale = pawnlessScale(b, w);
    if (scale >= 0) e.blackScale = scale;
  }

  // 2. Wrong bishop with rook pawns.
  if (whiteUnits == 3 && blackUnits == 0 && w.bishops == 1) {
    if (allOnFile(p.whitePawns, fileMask[0]) && (p.whiteBishops & darkSquares) && kingDistance[bk][a8] <= 1)
      e.whiteScale = drawnScale;
    if (allOnFile(p.whitePawns, fileMask[7]) && (p.whiteBishops & lightSquares) && kingDistance[bk][h8] <= 1)
      e.whiteScale = drawnScale;
  }
  if (blackUnits == 3 && whiteUnits == 0 && b.bishops == 1) {
    if (allOnFile(p.blackPawns, fileMask[0]) && (p.blackBishops & lightSquares) && kingDistance[wk][a1] <= 1)
      e.blackScale = drawnScale;
    if (allOnFile(p.blackPawns, fileMask[7]) && (p.blackBishops & darkSquares) && kingDistance[wk][h1] <= 1)
      e.blackScale = drawnScale;
  }

  // 3. Kings and rook pawns only, the defending king in the corner.
  if (whiteUnits == 0 && blackUnits == 0) {
    if ((allOnFile(p.whitePawns, fileMask[0]) && kingDistance[bk][a8] <= 1) ||
        (allOnFile(p.whitePawns, fileMask[7]) && kingDistance[bk][h8] <= 1))
      e.whiteScale = drawnScale;
    if ((allOnFile(p.blackPawns, fileMask[0]) && kingDistance[wk][a1] <= 1) ||
        (allOnFile(p.blackPawns, fileMask[7]) && kingDistance[wk][h1] <= 1))
      e.blackScale = drawnScale;
  }

  // 4. Pawns on one file blocked by the king on a square the bishop cannot attack.
  if (whiteUnits <= 3 && w.knights == 0 && w.pawns > 0 && blackUnits > 0) {
    const Square s = firstSquare(p.whitePawns);
    const Bitboard file = fileMask[fileOf[s]];
    if (allOnFile(p.whitePawns, file) && (squareMask[bk] & file) && bk > s &&
        (((squareMask[bk] & darkSquares) && !(p.whiteBishops & darkSquares)) ||
         ((squareMask[bk] & lightSquares) && !(p.whiteBishops & lightSquares))))
      e.whiteScale = drawishScale;
  }
  if (blackUnits <= 3 && b.knights == 0 && b.pawns > 0 && whiteUnits > 0) {
    // The mirror of white's lowest pawn: black's highest.
    const Square s = lastSquare(p.blackPawns);
    const Bitboard file = fileMask[fileOf[s]];
    if (allOnFile(p.blackPawns, file) && (squareMask[wk] & file) && wk < s &&
        (((squareMask[wk] & darkSquares) && !(p.blackBishops & darkSquares)) ||
         ((squareMask[wk] & lightSquares) && !(p.blackBishops & lightSquares))))
      e.blackScale = drawishScale;
  }

  // 5. Knight and one pawn against a piece, the king in front of the pawn.
  if (whiteUnits == 3 && blackUnits > 0 && w.bishops == 0 && w.pawns == 1) {
    const Square s = firstSquare(p.whitePawns);
    if (fileOf[bk] == fileOf[s] && bk > s && rankNumber[s] < 7) e.whiteScale = drawishScale;
  }
  if (blackUnits == 3 && whiteUnits > 0 && b.bishops == 0 && b.pawns == 1) {
    const Square s = firstSquare(p.blackPawns);
    if (fileOf[wk] == fileOf[s] && wk < s && rankNumber[s] > 2) e.blackScale = drawishScale;
  }

  // 6. Knight and rook pawn on the seventh against the bare king in the corner.
  if (whiteUnits == 3 && w.bishops == 0 && w.pawns == 1 && b.men() == 0) {
    if (((p.whitePawns & squareMask[48]) && kingDistance[bk][a8] <= 1) ||
        ((p.whitePawns & squareMask[55]) && kingDistance[bk][h8] <= 1))
      e.whiteScale = nearlyDrawnScale;
  }
  if (blackUnits == 3 && b.bishops == 0 && b.pawns == 1 && w.men() == 0) {
    if (((p.blackPawns & squareMask[8]) && kingDistance[wk][a1] <= 1) ||
        ((p.blackPawns & squareMask[15]) && kingDistance[wk][h1] <= 1))
      e.blackScale = nearlyDrawnScale;
  }

  // 7. Rook against a pawn that is fast enough.
  if (blackUnits == 5 && b.men() == 1 && whiteUnits == 0 && w.pawns == 1 && whitePawnHoldsRook(e, side))
    e.blackScale = nearlyDrawnScale;
  if (whiteUnits == 5 && w.men() == 1 && blackUnits == 0 && b.pawns == 1 && blackPawnHoldsRook(e, side))
    e.whiteScale = nearlyDrawnScale;

  // 8. Rook and pawn against rook.
  if (w.men() == 2 && w.pawns == 1 && w.rooks == 1 && b.men() == 1 && b.rooks == 1 && whiteRookPawnHeld(e))
    e.whiteScale = drawishScale;
  if (b.men() == 2 && b.pawns == 1 && b.rooks == 1 && w.men() == 1 && w.rooks == 1 && blackRookPawnHeld(e))
    e.blackScale = drawishScale;
}

// Mating corner table for a bishop standing on the squares of the set.
static const SquareTable& cornerFor(Bitboard bishops) {
  return (bishops & lightSquares) ? kbnLightCorner : kbnDarkCorner;
}

void evaluatePawnless(EvalState& e, Side side, int ply) {
  const Position& p = e.board->position;
  const int whiteUnits = e.board->plyStack[ply].whiteMaterial, blackUnits = e.board->plyStack[ply].blackMaterial;
  const Square wk = e.whiteKingSq, bk = e.blackKingSq;
  const int kingsApart = kingDistance[wk][bk];

  // 1. The bitbases first.
  if (distanceTablesPresent) {
    const int v = probeEndgameTables(p, side, ply);
    if (v != noIndex) {
      e.mgScore = v;
      return;
    }
  }

  // 2. Knight and bishop against the bare king: drive it to a corner of the bishop's colour.
  if (!(p.whiteRooksQueens | p.blackRooksQueens)) {
    if (whiteUnits == 6 && blackUnits == 0 && p.whiteKnights && p.whiteBishops) {
      e.mgScore += cornerWeight * cornerFor(p.whiteBishops)[bk] - kingsApartWeight * kingsApart;
      return;
    }
    if (whiteUnits == 0 && blackUnits == 6 && p.blackKnights && p.blackBishops) {
      e.mgScore -= cornerWeight * cornerFor(p.blackBishops)[wk] - kingsApartWeight * kingsApart;
      return;
    }
  }

  // 3. Rook and bishop against rook.
  if (whiteUnits == 8 && blackUnits == 5 && p.whiteBishops) {
    e.mgScore = (e.mgScore + cornerWeight * cornerFor(p.whiteBishops)[bk] - kingsApartWeight * kingsApart) /
              rookBishopDivisor;
    return;
  }
  if (blackUnits == 8 && whiteUnits == 5 && p.blackBishops) {
    e.mgScore = (e.mgScore - cornerWeight * cornerFor(p.blackBishops)[wk] + kingsApartWeight * kingsApart) /
              rookBishopDivisor;
    return;
  }

  // 4. Mop-up: the losing king to the edge, the kings together, never past zero.
  if (e.mgScore > 0) {
    e.mgScore -= kingCentrality[bk] / 2 + mopUpDistanceWeight * kingsApart;
    if (e.mgScore < 0) e.mgScore = 1;
  } else if (e.mgScore < 0) {
    e.mgScore += kingCentrality[wk] / 2 + mopUpDistanceWeight * kingsApart;
    if (e.mgScore > 0) e.mgScore = -1;
  }

  // 5. Draw scales.
  e.mgScore = applyDrawScales(e, e.mgScore);
}
