#include "board/fen.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/castling.h"
#include "board/consistency.h"
#include "board/keys.h"
#include "board/masks.h"
#include "board/plystate.h"

const char* const startPositionFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Keeps an en-passant square only when a pawn of the side not to move has
// just passed over it (the pawn behind it, the square itself and the square it
// came from as a double step would leave them).
static int honourableEpSquare(const Position& p, int ep, Side side) {
  if (ep <= 0 || ep >= 64) return 0;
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

// The characters of a castling field: "-", K, Q, k, q and the file letters.
static bool isCastlingFieldChar(char c) {
  return c == '-' || c == 'K' || c == 'Q' || c == 'k' || c == 'q' || (c >= 'A' && c <= 'H') || (c >= 'a' && c <= 'h');
}

void completeSetUp(Board& b) {
  PlyState& ps = b.plyStack[1];
  rebuildDerivedSets(b.position);
  ps.material[white] = nonPawnMaterial(b.position, white);
  ps.material[black] = nonPawnMaterial(b.position, black);
  ps.materialBalance = materialBalanceOf(b.position);
  ps.hashKey = computeHashKey(b.position, b.position.sideToMove, ps.epSquare, ps.castleRights);
  ps.pawnKey = computePawnKey(b.position);
  if (b.position.whiteKing) ps.kingSquare[white] = firstSquare(b.position.whiteKing);
  if (b.position.blackKing) ps.kingSquare[black] = firstSquare(b.position.blackKing);
  const Square ownKing = kingSquareOf(ps, b.position.sideToMove);
  ps.inCheck = (uint8_t)attackedBy(b.position, b.position.sideToMove ^ 1, ownKing);
}

bool readFen(Board& b, const std::string& text, const char** problem, bool chess960) {
  const Position savedPosition = b.position;
  const PlyState savedState = b.plyStack[1];
  CastlingSetup castling;

  clearPosition(b.position);
  PlyState& ps = b.plyStack[1];
  ps.epSquare = 0;
  ps.castleRights = 0;
  ps.kingSquare[white] = ps.kingSquare[black] = 0;
  b.position.sideToMove = white;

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
          clearSquare(b.position, s);
          pieceSet(b.position, side, type) |= squareMask[s];
          if (type == king) (ps.kingSquare[side]) = s;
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
    if (sideAt >= 0) b.position.sideToMove = black;
  }
  // After the side letter: K, Q, k and q wherever they stand; the first word,
  // when it holds castling letters only, is the castling field, whose file
  // letters name castling rooks; elsewhere a file letter and the character
  // after it name the en-passant square (the last such pair counts).
  std::string castlingLetters;
  int ep = 0;
  if (sideAt >= 0) {
    int fieldStart = sideAt + 1;
    while (fieldStart < length && text[fieldStart] == ' ') fieldStart++;
    int fieldEnd = fieldStart;
    while (fieldEnd < length && text[fieldEnd] != ' ' && isCastlingFieldChar(text[fieldEnd])) fieldEnd++;
    if (fieldEnd < length && text[fieldEnd] != ' ') fieldEnd = fieldStart;   // not a castling field
    for (int k = sideAt + 1; k < length; k++) {
      const char c = text[k];
      const bool inField = k >= fieldStart && k < fieldEnd;
      if (c == 'K' || c == 'Q' || c == 'k' || c == 'q' || (inField && c != '-')) {
        castlingLetters += c;
      } else if (c >= 'a' && c <= 'h') {
        char name[3] = {c, k + 1 < length ? text[k + 1] : '\0', '\0'};
        ep = squareFromName(name);
      }
    }
  }

  rebuildDerivedSets(b.position);
  // Rights whose king and rook are not on their squares go, so that a later
  // castling move can never move men that are not there.
  ps.castleRights = readCastlingLetters(b.position, castlingLetters, chess960, castling);
  ps.epSquare = honourableEpSquare(b.position, ep, b.position.sideToMove);
  completeSetUp(b);
  const char* refusal = positionProblem(b);
  if (problem) *problem = refusal;
  if (refusal) {
    b.position = savedPosition;
    b.plyStack[1] = savedState;
    return false;
  }
  b.castling = castling;

  b.plyStack[1].halfmoveClock = 0;
  b.keyHistory[0] = ps.hashKey;
  return true;
}

std::string writeFen(const Board& b, int ply, bool chess960) {
  static const char pieceLetters[] = "PNBRQKpnbrqk";
  std::string fen;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const PieceCode piece = pieceAt(b.position, 8 * rank + file);
      if (piece == 0) {
        empty++;
        continue;
      }
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += pieceLetters[piece > 0 ? piece - 1 : 5 - piece];
    }
    if (empty) fen += char('0' + empty);
    if (rank) fen += '/';
  }
  const PlyState& ps = b.plyStack[ply];
  fen += b.position.sideToMove == white ? " w " : " b ";
  fen += castlingFieldText(b.position, b.castling, ps.castleRights, chess960);
  fen += ' ';
  fen += ps.epSquare ? std::string(squareNames[ps.epSquare]) : "-";
  return fen + " " + std::to_string(ps.halfmoveClock) + " 1";
}
