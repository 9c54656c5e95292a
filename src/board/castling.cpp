#include "board/castling.h"

const CastlingRule castlingRules[2][2] = {
    {{whiteShortRight, E1, H1, F1, whiteShortPath, whiteShortCastle},
     {whiteLongRight, E1, A1, D1, whiteLongPath, whiteLongCastle}},
    {{blackShortRight, E8, H8, F8, blackShortPath, blackShortCastle},
     {blackLongRight, E8, A8, D8, blackLongPath, blackLongCastle}}};

int castlingRightsOnBoard(const Position& p) {
  int rights = 0;
  for (Side side = white; side <= black; side++)
    for (int wing = shortWing; wing <= longWing; wing++) {
      const CastlingRule& c = castlingRules[side][wing];
      if ((pieceSet(p, side, king) & squareMask[c.kingFrom]) && (pieceSet(p, side, rook) & squareMask[c.rookFrom]))
        rights |= c.right;
    }
  return rights;
}
