#include "shell/gamemove.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/masks.h"
#include "board/movegen.h"
#include "board/output.h"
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

// Which moves a search of the legal moves takes: either kind, or only the
// moves that are not castling, or only castling. In Chess960 a castling move
// may go between the same squares as a king's step (king b1, rook a1: both
// go from b1 to c1).
enum CastlingMatch { eitherKind, notCastling, castlingOnly };

// The first legal move of the side to move in the game position from from
// to to, of the kind asked, promoting to promotion when a pawn reaches the
// last rank; 0 when there is none.
static Move legalMatch(Square from, Square to, int promotion, CastlingMatch kind) {
  if (from < 0 || from > 63 || to < 0 || to > 63) return 0;
  const Side side = game.board.position.sideToMove;
  generateAllMoves(game.board, side, 1);
  const Move* row = game.board.moveList[1];
  for (Move i = 1; i <= row[0]; i++) {
    const Move m = row[i];
    if (moveFrom(m) != from || moveTo(m) != to) continue;
    if ((m & promotionFlag) && movePromotion(m) != promotion) continue;
    if ((kind == notCastling && (m & castleFlag)) || (kind == castlingOnly && !(m & castleFlag))) continue;
    const int legal = makeMove(game.board, side, m, 1);
    unmakeMove(game.board, side, m, 1);
    if (legal) return m;
  }
  return 0;
}

Move findLegalMove(Square from, Square to, int promotion) { return legalMatch(from, to, promotion, eitherKind); }

Move legalMoveLike(Move move) {
  const int promotion = (move & promotionFlag) ? movePromotion(move) : queen;
  return legalMatch(moveFrom(move), moveTo(move), promotion, (move & castleFlag) ? castlingOnly : notCastling);
}

bool isCastlingText(const std::string& token) {
  return token == "O-O" || token == "O-O-O" || token == "0-0" || token == "0-0-0";
}

// The side whose castling move m is: its king starts on rank 1 or rank 8.
static Side castlingSide(Move m) { return rankOfSquare(moveFrom(m)) == 0 ? white : black; }

// The legal castling move of the side to move on wing, when its rook stands
// on rookSquare (any square when noSquare); 0 when there is none.
static Move legalCastling(int wing, Square rookSquare) {
  const CastlingRule& r = game.board.castling.rules[game.board.position.sideToMove][wing];
  if (rookSquare != noSquare && r.rookFrom != rookSquare) return 0;
  return legalMatch(r.kingFrom, r.kingTo, 0, castlingOnly);
}

bool textNamesCastling(const std::string& text, Move move) {
  if (!(move & castleFlag)) return false;
  const int wing = fileOfSquare(moveTo(move)) == 6 ? shortWing : longWing;
  if (isCastlingText(text)) return (text.size() == 5) == (wing == longWing);
  Square rookFrom, rookTo;
  castlingRookSquares(game.board.castling, castlingSide(move), move, rookFrom, rookTo);
  return text.size() == 4 && squareFromName(text.c_str()) == moveFrom(move) && squareFromName(text.c_str() + 2) == rookFrom;
}

Move legalMoveFromText(const std::string& token) {
  if (session.chess960 && isCastlingText(token)) return legalCastling(token.size() == 5 ? longWing : shortWing, noSquare);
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
  if (!session.chess960) return findLegalMove(from, to, promotion);
  // Chess960: the king taking its own rook castles with that rook; a king's
  // move of two squares or more along its rank names the castling that ends
  // there; anything else is an ordinary move.
  const Position& p = game.board.position;
  const Side side = p.sideToMove;
  const bool kingMoves = (pieceSet(p, side, king) & squareMask[from]) != 0;
  if (kingMoves && (pieceSet(p, side, rook) & squareMask[to]))
    return legalCastling(to > from ? shortWing : longWing, to);
  const Move m = legalMatch(from, to, promotion, notCastling);
  if (m != 0 || !kingMoves || rankOfSquare(from) != rankOfSquare(to)) return m;
  const int distance = to > from ? to - from : from - to;
  return distance >= 2 ? legalMatch(from, to, 0, castlingOnly) : 0;
}

bool isMoveText(const std::string& token) {
  return token.size() >= 2 && token.size() <= 5 && token[0] >= 'a' && token[0] <= 'h' &&
         token[1] >= '1' && token[1] <= '8';
}

bool applyMoveText(const std::string& token) {
  // Only a legal move is played: a move the position cannot hold would
  // corrupt the board for every later command.
  const Move move = legalMoveFromText(token);
  if (move == 0) return false;
  playGameMove(move);
  return true;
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

std::string gameMoveText(Move move) {
  if ((move & castleFlag) && session.chess960) {
    if (session.protocol == xboardProtocol) return fileOfSquare(moveTo(move)) == 6 ? "O-O" : "O-O-O";
    Square rookFrom, rookTo;
    castlingRookSquares(game.board.castling, castlingSide(move), move, rookFrom, rookTo);
    return std::string(squareNames[moveFrom(move)]) + squareNames[rookFrom];
  }
  return moveText(move);
}
