#include "shell/gamemove.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/masks.h"
#include "board/movegen.h"
#include "board/plystate.h"
#include "board/rules.h"
#include "search/repetition.h"
#include "shell/shellstate.h"

Move moveFromSquares(Square from, Square to, int promotion) {
  if (from < 0 || from > 63 || to < 0 || to > 63) return 0;
  const PieceCode mover = pieceAt(game.board.position, from);
  const PieceCode target = pieceAt(game.board.position, to);
  const int type = mover > 0 ? mover : -mover;
  const int capturedType = target > 0 ? target : -target;
  Move m = makeMoveWord(from, to, type, capturedType, 0);
  if (target != 0) m |= captureFlag;
  const int distance = to > from ? to - from : from - to;
  if (type == king && distance == 2) m |= castleFlag;
  if (type == pawn && target == 0 && (distance == 7 || distance == 9))
    m |= captureFlag | enPassantFlag;
  if (type == pawn && (to > 55 || to < 8)) m |= promotionFlag | ((Move)promotion << 24);
  return m;
}

Move findLegalMove(Square from, Square to, int promotion) {
  if (from < 0 || from > 63 || to < 0 || to > 63) return 0;
  const Side side = game.board.position.sideToMove;
  generateAllMoves(game.board, side, 1);
  const Move* row = game.board.moveList[1];
  for (Move i = 1; i <= row[0]; i++) {
    const Move m = row[i];
    if (moveFrom(m) != from || moveTo(m) != to) continue;
    if ((m & promotionFlag) && movePromotion(m) != promotion) continue;
    const int legal = makeMove(game.board, side, m, 1);
    unmakeMove(game.board, side, m, 1);
    if (legal) return m;
  }
  return 0;
}

Move legalMoveFromText(const std::string& token) {
  if (token.size() < 4) return 0;
  const Square from = squareFromName(token.c_str());
  const Square to = squareFromName(token.c_str() + 2);
  if (from == noSquare || to == noSquare) return 0;
  int promotion = queen;
  if (token.size() >= 5) {
    switch (token[4]) {
      case 'q': case 'Q': promotion = queen; break;
      case 'r': case 'R': promotion = rook; break;
      case 'b': case 'B': promotion = bishop; break;
      case 'n': case 'N': promotion = knight; break;
      default: promotion = 0; break;
    }
  }
  return findLegalMove(from, to, promotion);
}

bool sideHasLegalMove() { return hasLegalMove(game.board, game.board.position.sideToMove, 1); }

void playGameMove(Move move) {
  const Side side = game.board.position.sideToMove;
  makeMove(game.board, side, move, 1);
  game.moveHistory.push_back(moveFrom(move) + 256 * moveTo(move));
  game.board.plyStack[1] = game.board.plyStack[2];
  int clock = game.board.plyStack[2].halfmoveClock;
  if (clock > maxGameClock) clock = maxGameClock;
  game.board.plyStack[1].halfmoveClock = clock;
  game.board.keyHistory[clock] = game.board.plyStack[1].hashKey;
  game.board.position.sideToMove = side ^ 1;
  const Square ownKing = game.board.plyStack[1].kingSquare[side ^ 1];
  game.board.plyStack[1].inCheck = (uint8_t)attackedBy(game.board.position, side, ownKing);
}
