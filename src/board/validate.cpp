#include "board/validate.h"

#include "board/attacks.h"
#include "board/masks.h"
#include "board/plystate.h"

// The captured type of the move equals the type of the enemy man on to (an
// empty square counts as 0; an own man never matches).
static int captureMatches(Side side, Move move) {
  const Square to = moveTo(move);
  const PieceCode c = pieceAt(to);
  if (c == 0) return moveCaptured(move) == 0;
  if ((c > 0) == (side == white)) return 0;
  return moveCaptured(move) == (c > 0 ? c : -c);
}

int validateMove(Side side, Move move, int ply) {
  const Square from = moveFrom(move), to = moveTo(move);
  const int type = movePiece(move);
  if (from > 63 || to > 63 || type == 0 || type > king) return 0;
  const PieceCode onFrom = pieceAt(from);
  if (onFrom != (side == white ? type : -type)) return 0;
  const Position& p = position;
  const PlyState& ps = plyStack[ply];

  switch (type) {
    case pawn: {
      const int d = side == white ? to - from : from - to;
      if (d == 8) return pieceAt(to) == 0;
      if (d == 16) {
        Square middle = (from + to) / 2;
        return pieceAt(to) == 0 && pieceAt(middle) == 0;
      }
      if (moveCaptured(move) == 0) {
        Square behind = side == white ? to - 8 : to + 8;
        if (behind < 0 || behind > 63) return 0;
        return pieceAt(to) == 0 && pieceAt(behind) == (side == white ? -1 : 1) &&
               to == ps.epSquare;
      }
      return captureMatches(side, move);
    }
    case knight:
      return captureMatches(side, move);
    case bishop:
    case rook:
    case queen: {
      Bitboard reach = type == bishop ? bishopAttacks(from)
                       : type == rook ? rookAttacks(from)
                                      : (bishopAttacks(from) | rookAttacks(from));
      if (!(reach & squareMask[to])) return 0;
      return captureMatches(side, move);
    }
    default: {
      if (to - from != 2 && from - to != 2) return captureMatches(side, move);
      const Side other = side ^ 1;
      if (side == white) {
        if (!(ps.castleRights & 3)) return 0;
        if (to == 6)
          return (ps.castleRights & 1) && !(p.occupied & whiteShortPath) &&
                 (p.whiteRooks & squareMask[7]) && !attackedBy(other, 4) &&
                 !attackedBy(other, 5) && !attackedBy(other, 6);
        return (ps.castleRights & 2) && !(p.occupied & whiteLongPath) &&
               (p.whiteRooks & squareMask[0]) && !attackedBy(other, 4) &&
               !attackedBy(other, 3) && !attackedBy(other, 2);
      }
      if (!(ps.castleRights & 12)) return 0;
      if (to == 62)
        return (ps.castleRights & 4) && !(p.occupied & blackShortPath) &&
               (p.blackRooks & squareMask[63]) && !attackedBy(other, 60) &&
               !attackedBy(other, 61) && !attackedBy(other, 62);
      return (ps.castleRights & 8) && !(p.occupied & blackLongPath) &&
             (p.blackRooks & squareMask[56]) && !attackedBy(other, 60) &&
             !attackedBy(other, 59) && !attackedBy(other, 58);
    }
  }
}
