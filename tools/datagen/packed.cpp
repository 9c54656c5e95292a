#include "datagen/packed.h"

#include <cstring>

#include "board/bitops.h"
#include "board/masks.h"
#include "common/textdata.h"

PackedPosition packPosition(const Board& b, int ply, int score, int result) {
  PackedPosition r;
  std::memset(&r, 0, sizeof r);
  const Position& p = b.position;
  const PlyState& ps = b.plyStack[ply];
  r.occupied = p.occupied;
  int n = 0;
  for (Bitboard rest = p.occupied; rest && n < 32; rest &= rest - 1, n++) {
    const Square s = firstSquare(rest);
    int code = 0;
    for (Side side = white; side <= black && !code; side++)
      for (int type = pawn; type <= king; type++)
        if (pieceSet(p, side, type) & squareMask[s]) code = type | (side == black ? 8 : 0);
    r.men[n / 2] |= (uint8_t)(code << (n % 2 ? 4 : 0));
  }
  r.score = (int16_t)(score > 32000 ? 32000 : score < -32000 ? -32000 : score);
  r.result = (uint8_t)result;
  r.sideToMove = (uint8_t)p.sideToMove;
  r.epSquare = (uint8_t)ps.epSquare;
  r.castleRights = (uint8_t)ps.castleRights;
  r.halfmoveClock = (uint8_t)(ps.halfmoveClock > 255 ? 255 : ps.halfmoveClock);
  return r;
}

int unpackMen(const PackedPosition& r, PackedMan men[32]) {
  if (popCount(r.occupied) > 32) return -1;
  int n = 0;
  for (Bitboard rest = r.occupied; rest; rest &= rest - 1, n++) {
    const int code = (r.men[n / 2] >> (n % 2 ? 4 : 0)) & 15;
    const int type = code & 7;
    if (type < pawn || type > king) return -1;
    men[n] = PackedMan{(code & 8) ? black : white, type, firstSquare(rest)};
  }
  return n;
}

std::string packedFen(const PackedPosition& r) {
  PackedMan men[32];
  const int n = unpackMen(r, men);
  if (n < 0) return "";
  char board[64];
  std::memset(board, 0, sizeof board);
  for (int i = 0; i < n; i++) {
    const char letter = " pnbrqk"[men[i].type];
    board[men[i].square] = men[i].side == white ? (char)(letter - 'a' + 'A') : letter;
  }
  std::string fen;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const char c = board[rank * 8 + file];
      if (!c) {
        empty++;
        continue;
      }
      if (empty) fen += (char)('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty) fen += (char)('0' + empty);
    if (rank) fen += '/';
  }
  fen += r.sideToMove == black ? " b " : " w ";
  std::string rights;
  if (r.castleRights & whiteShortRight) rights += 'K';
  if (r.castleRights & whiteLongRight) rights += 'Q';
  if (r.castleRights & blackShortRight) rights += 'k';
  if (r.castleRights & blackLongRight) rights += 'q';
  fen += rights.empty() ? "-" : rights;
  fen += ' ';
  if (r.epSquare) {
    fen += (char)('a' + fileOfSquare(r.epSquare));
    fen += (char)('1' + rankOfSquare(r.epSquare));
  } else {
    fen += '-';
  }
  fen += " " + std::to_string(r.halfmoveClock) + " 1";
  return fen;
}

std::string packedLine(const PackedPosition& r, bool withScore) {
  return textDataLine(packedFen(r), r.result, withScore, r.score);
}
