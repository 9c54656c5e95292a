#include "board/validate.h"

#include "board/attacks.h"
#include "board/castling.h"
#include "board/check.h"
#include "board/masks.h"
#include "board/board.h"
#include "board/plystate.h"

// The captured type of the move equals the type of the enemy man on to (an
// empty square counts as 0; an own man never matches).
static int captureMatches(const Position& p, Side side, Move move) {
  const Square to = moveTo(move);
  const PieceCode c = pieceAt(p, to);
  if (c == 0) return moveCaptured(move) == 0;
  if ((c > 0) == (side == white)) return 0;
  return moveCaptured(move) == (c > 0 ? c : -c);
}

int validateMove(const Board& b, Side side, Move move, int ply) {
  const Position& p = b.position;
  ASSERT((side == white || side == black) && ply >= 0 && ply < plyStackSize);
  const Square from = moveFrom(move), to = moveTo(move);
  const int type = movePiece(move);
  if (from > 63 || to > 63 || type == 0 || type > king) return 0;
  const PieceCode onFrom = pieceAt(p, from);
  if (onFrom != (side == white ? type : -type)) return 0;
  const PlyState& ps = b.plyStack[ply];

  switch (type) {
    case pawn: {
      const int d = side == white ? to - from : from - to;
      if (d == 8) return pieceAt(p, to) == 0;
      if (d == 16) {
        Square middle = (from + to) / 2;
        return pieceAt(p, to) == 0 && pieceAt(p, middle) == 0;
      }
      if (moveCaptured(move) == 0) {
        Square behind = side == white ? to - 8 : to + 8;
        if (behind < 0 || behind > 63) return 0;
        return pieceAt(p, to) == 0 && pieceAt(p, behind) == (side == white ? -1 : 1) &&
               to == ps.epSquare;
      }
      return captureMatches(p, side, move);
    }
    case knight:
      return captureMatches(p, side, move);
    case bishop:
    case rook:
    case queen: {
      Bitboard reach = type == bishop ? bishopAttacks(p, from)
                       : type == rook ? rookAttacks(p, from)
                                      : (bishopAttacks(p, from) | rookAttacks(p, from));
      if (!(reach & squareMask[to])) return 0;
      return captureMatches(p, side, move);
    }
    default: {
      if (!(move & castleFlag)) return (kingAttacks[from] & squareMask[to]) && captureMatches(p, side, move);
      // A castling word is checked whole: it must be the word of its wing,
      // and the king must also land on a safe square.
      const int wing = fileOfSquare(to) == 6 ? shortWing : longWing;
      return move == b.castling.rules[side][wing].move && castlingAllowed(p, b.castling, ps.castleRights, side, wing) &&
             castlingLandsSafe(p, b.castling, side, move);
    }
  }
}
