#include "board/rules.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/plystate.h"

bool hasLegalMove(Board& b, Side side, int ply) {
  generateAllMoves(b, side, ply);
  const Move* row = b.moveList[ply];
  for (Move i = 1; i <= row[0]; i++) {
    const int legal = makeMove(b, side, row[i], ply);
    unmakeMove(b, side, row[i], ply);
    if (legal) return true;
  }
  return false;
}

bool isCheckmated(Board& b, Side side, int ply) {
  const bool inCheck = attackedBy(b.position, side ^ 1, kingSquareOf(b.plyStack[ply], side)) != 0;
  return inCheck && !hasLegalMove(b, side, ply);
}

bool fiftyMoveDraw(Board& b, Side side, int ply) {
  return fiftyMoveClockReached(b.plyStack[ply]) && !isCheckmated(b, side, ply);
}
