#include "shell/fen.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/castling.h"
#include "board/consistency.h"
#include "board/keys.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "egtb/tables.h"
#include "search/repetition.h"
#include "search/timecontrol.h"
#include "shell/shellstate.h"

// Keeps an en-passant square only when a pawn of the side not to move has
// just passed over it (the pawn behind it, the square itself and the square it
// came from as a double step would leave them).
static int honourableEpSquare(int ep, Side side) {
  if (ep <= 0 || ep >= 64) return 0;
  const Position& p = game.board.position;
  if (side == black) {   // white has just moved from ep - 8 to ep + 8
    if (ep < A3 || ep > H3) return 0;
    if (!(p.whitePawns & squareMask[ep + 8])) return 0;
    if (p.occupied & (squareMask[ep] | squareMask[ep - 8])) return 0;
  } else {
    if (ep < A6 || ep > H6) return 0;
    if (!(p.blackPawns & squareMask[ep - 8])) return 0;
    if (p.occupied & (squareMask[ep] | squareMask[ep + 8])) return 0;
  }
  return ep;
}

void completeSetUp() {
  PlyState& ps = game.board.plyStack[1];
  rebuildDerivedSets(game.board.position);
  ps.whiteMaterial = nonPawnMaterial(game.board.position, white);
  ps.blackMaterial = nonPawnMaterial(game.board.position, black);
  ps.materialBalance = materialBalanceOf(game.board.position);
  ps.hashKey = computeHashKey(game.board.position, game.board.position.sideToMove, ps.epSquare);
  ps.pawnKey = computePawnKey(game.board.position);
  if (game.board.position.whiteKing) ps.whiteKingSquare = firstSquare(game.board.position.whiteKing);
  if (game.board.position.blackKing) ps.blackKingSquare = firstSquare(game.board.position.blackKing);
  const Square ownKing = kingSquareOf(ps, game.board.position.sideToMove);
  ps.inCheck = (uint8_t)attackedBy(game.board.position, game.board.position.sideToMove ^ 1, ownKing);
}

bool setPositionFromFen(const std::string& text, const char** problem) {
  const Position savedPosition = game.board.position;
  const PlyState savedState = game.board.plyStack[1];

  clearPosition(game.board.position);
  PlyState& ps = game.board.plyStack[1];
  ps.epSquare = 0;
  ps.castleRights = 0;
  ps.whiteKingSquare = ps.blackKingSquare = 0;
  game.board.position.sideToMove = white;

  static const char pieceLetters[] = "PNBRQKpnbrqk";
  const int length = (int)text.size();
  int r = 8, s = A8, i = 0, end = -1;
  for (; r != 0 && i < length; i++) {
    const char c = text[i];
    if (c == ' ') continue;
    if (c >= '1' && c <= '8') {
      s += c - '0';
      if (s == 8) {
        end = i;
        break;
      }
      continue;
    }
    bool pieceOrSlash = false;
    if (c == '/') {
      r--;
      s = 8 * (r - 1);
      pieceOrSlash = true;
    } else {
      for (int k = 0; k < 12; k++) {
        if (c != pieceLetters[k]) continue;
        const Side side = k < 6 ? white : black;
        const int type = k % 6 + 1;
        if (s >= 0 && s < 64) {
          // A later letter for the same square replaces the earlier man.
          clearSquare(game.board.position, s);
          pieceSet(game.board.position, side, type) |= squareMask[s];
          if (type == king) (side == white ? ps.whiteKingSquare : ps.blackKingSquare) = s;
        }
        s++;
        pieceOrSlash = true;
        break;
      }
    }
    if (pieceOrSlash && s == 8 && r == 1) {
      end = i;
      break;
    }
    if (r == 0) {
      end = i;
      break;
    }
  }
  if (end < 0) end = length - 1;

  // Side to move: "w" at the board's end or one of the two positions after it,
  // else "b" likewise; neither leaves white to move and skips the rest.
  int sideAt = -1;
  for (int k = 0; k < 3 && sideAt < 0; k++)
    if (end + k >= 0 && end + k < length && text[end + k] == 'w') sideAt = end + k;
  if (sideAt < 0) {
    for (int k = 0; k < 3 && sideAt < 0; k++)
      if (end + k >= 0 && end + k < length && text[end + k] == 'b') sideAt = end + k;
    if (sideAt >= 0) game.board.position.sideToMove = black;
  }
  int rights = 0, ep = 0;
  if (sideAt >= 0) {
    for (int k = sideAt + 1; k < length; k++) {
      const char c = text[k];
      if (c == 'K') rights |= whiteShortRight;
      else if (c == 'Q') rights |= whiteLongRight;
      else if (c == 'k') rights |= blackShortRight;
      else if (c == 'q') rights |= blackLongRight;
      else if (c >= 'a' && c <= 'h') {
        char name[3] = {c, k + 1 < length ? text[k + 1] : '\0', '\0'};
        ep = squareFromName(name);
      }
    }
  }

  rebuildDerivedSets(game.board.position);
  // Rights whose king and rook are not on their squares go, so that a later
  // castling move can never move men that are not there.
  ps.castleRights = rights & castlingRightsOnBoard(game.board.position);
  ps.epSquare = honourableEpSquare(ep, game.board.position.sideToMove);
  completeSetUp();
  const char* refusal = positionProblem(game.board);
  if (problem) *problem = refusal;
  if (refusal) {
    game.board.position = savedPosition;
    game.board.plyStack[1] = savedState;
    return false;
  }

  game.board.plyStack[1].halfmoveClock = 0;
  game.board.keyHistory[0] = ps.hashKey;
  session.time.movesToGo = session.time.movesPerControl;
  session.bookActive = false;
  game.recordTop = -1;
  pushGameRecord();
  releaseEndgameClasses();
  return true;
}
