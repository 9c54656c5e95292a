// Playing a move on a board and taking it back. Make and unmake
// are the engine's innermost loop, so both are defined here and forced into
// their callers (the search and perft gain about a sixth from the inlining).
#pragma once

#include "board/attacks.h"
#include "board/board.h"
#include "board/check.h"
#include "board/consistency.h"
#include "board/keys.h"
#include "board/plystate.h"
#include "board/types.h"

// Puts a function's body into every caller.
#define alwaysInline __attribute__((always_inline)) inline

// Moves one man between two squares in the shared occupancy sets.
static inline void toggleShared(Position& p, Side side, Square a, Square b) {
  const Bitboard ab = squareMask[a] | squareMask[b];
  sidePieces(p, side) ^= ab;
  p.occupied ^= ab;
  p.occupiedR90 ^= r90Mask[a] | r90Mask[b];
  p.occupiedA1H8 ^= a1h8Mask[a] | a1h8Mask[b];
  p.occupiedA8H1 ^= a8h1Mask[a] | a8h1Mask[b];
}

// Adds or removes one square in the occupancy sets (not the colour set).
static inline void toggleOccupancy(Position& p, Square s) {
  p.occupied ^= squareMask[s];
  p.occupiedR90 ^= r90Mask[s];
  p.occupiedA1H8 ^= a1h8Mask[s];
  p.occupiedA8H1 ^= a8h1Mask[s];
}

// The rook's home square and its square beside the king's destination for
// side's castling move m on a board with castling moves c: the one place the
// make, the take-back and the network's update read them from.
inline void castlingRookSquares(const CastlingSetup& c, Side side, Move m, Square& rookFrom, Square& rookTo) {
  const CastlingRule& r = castlingRuleOf(c, side, m);
  rookFrom = r.rookFrom;
  rookTo = r.rookTo;
}

// Toggles a man of a type on a set of squares in its own set and its slider sets.
static inline void togglePiece(Position& p, Side side, int type, Bitboard squares) {
  pieceSet(p, side, type) ^= squares;
  if (type == bishop || type == queen) bishopsQueens(p, side) ^= squares;
  if (type == rook || type == queen) rooksQueens(p, side) ^= squares;
}

// True when side and ply are what make and unmake can index: a side, and a
// ply with a record after it.
inline bool makeArguments(Side side, int ply) {
  return (side == white || side == black) && ply >= 1 && ply <= maxMakePly;
}

// Adds or removes a man of side of a type on s in every set: its own, the
// slider and colour sets and the occupancy.
static inline void toggleMan(Position& p, Side side, int type, Square s) {
  togglePiece(p, side, type, squareMask[s]);
  sidePieces(p, side) ^= squareMask[s];
  toggleOccupancy(p, s);
}

// Plays a pseudo-legal move of side at ply on the board and writes record
// ply + 1; returns 1 when the mover's king is safe afterwards. The caller
// always unmakes, legal or not, unless it keeps the move. Debug builds check
// the whole position afterwards.
alwaysInline int makeMove(Board& b, Side side, Move move, int ply) {
  ASSERT(makeArguments(side, ply) && moveFrom(move) < 64 && moveTo(move) < 64);
  // Count the node; the half-move clock runs on (reset by pawn moves
  // and captures below).
  b.nodeCount++;
  b.nodesToTimeCheck--;
  b.plyStack[ply + 1].halfmoveClock = b.plyStack[ply].halfmoveClock + 1;

  Position& p = b.position;
  const PlyState& r = b.plyStack[ply];
  PlyState& n = b.plyStack[ply + 1];
  const Side opponent = side ^ 1;
  const int sign = side == white ? 1 : -1;
  const Square from = moveFrom(move), to = moveTo(move);
  const int piece = movePiece(move);

  // Working copies of the record; the old en-passant key leaves.
  HashKey key = r.hashKey;
  uint32_t pawnKey = r.pawnKey;
  int balance = r.materialBalance;
  int material[2] = {r.material[white], r.material[black]};
  if (r.epSquare) key ^= pieceKeys[12][r.epSquare];

  // Fields copied or cleared. The castling rights of the from square go,
  // and those of the to square: a rook taken on its corner takes its right
  // with it, or another rook reaching that corner later could castle.
  n.epSquare = 0;
  n.kingSquare[white] = r.kingSquare[white];
  n.kingSquare[black] = r.kingSquare[black];
  n.castleRights = r.castleRights & b.castling.rightsKept[from] & b.castling.rightsKept[to];
  key ^= castleKeys[r.castleRights ^ n.castleRights];

  // The man leaves from and arrives on to in the shared sets (the castling
  // king below, whose squares may be one).
  const bool castling = piece == king && (move & castleFlag);
  if (!castling) toggleShared(p, side, from, to);
  const Bitboard fromTo = squareMask[from] | squareMask[to];
  bool captureDone = false;

  // By moving type: pawns (en passant, promotion, step), then pieces
  // and the king (with the castling rook).
  if (piece == pawn) {
    b.plyStack[ply + 1].halfmoveClock = 0;
    const int row = keyRow(pawn, side);
    pieceSet(p, side, pawn) ^= squareMask[from];
    key ^= pieceKeys[row][from];
    pawnKey ^= pawnKeys[side][from];
    if ((move & enPassantFlag) && (move & captureFlag)) {
      Square victim = side == white ? to - 8 : to + 8;
      toggleMan(p, opponent, pawn, victim);
      key ^= pieceKeys[keyRow(pawn, opponent)][victim];
      pawnKey ^= pawnKeys[opponent][victim];
      balance += sign * 100;
      pieceSet(p, side, pawn) ^= squareMask[to];
      key ^= pieceKeys[row][to];
      pawnKey ^= pawnKeys[side][to];
      captureDone = true;
    } else if (move & promotionFlag) {
      const int promo = movePromotion(move);
      if (promo >= knight && promo <= queen) {
        togglePiece(p, side, promo, squareMask[to]);
        key ^= pieceKeys[keyRow(promo, side)][to];
        balance += sign * (typeValue[promo] - 100);
        material[side] += typeUnits[promo];
      } else {
        balance -= sign * 100;
      }
    } else {
      pieceSet(p, side, pawn) ^= squareMask[to];
      key ^= pieceKeys[row][to];
      pawnKey ^= pawnKeys[side][to];
      if (to - from == 16 || from - to == 16) {
        n.epSquare = (from + to) >> 1;
        key ^= pieceKeys[12][n.epSquare];
      }
    }
  } else if (castling) {
    // King and rook leave, then both arrive: every toggle is an exclusive or,
    // so a square the two men share (a king landing where its rook stood, a
    // king or a rook that does not move) comes out right.
    Square rookFrom, rookTo;
    castlingRookSquares(b.castling, side, move, rookFrom, rookTo);
    toggleMan(p, side, king, from);
    toggleMan(p, side, rook, rookFrom);
    toggleMan(p, side, king, to);
    toggleMan(p, side, rook, rookTo);
    const int kingRow = keyRow(king, side), rookRow = keyRow(rook, side);
    key ^= pieceKeys[kingRow][from] ^ pieceKeys[kingRow][to] ^ pieceKeys[rookRow][rookFrom] ^
           pieceKeys[rookRow][rookTo];
    n.kingSquare[side] = to;
  } else {
    togglePiece(p, side, piece, fromTo);
    const int row = keyRow(piece, side);
    key ^= pieceKeys[row][from] ^ pieceKeys[row][to];
    if (piece == king) n.kingSquare[side] = to;
  }

  // Captures other than en passant: the man on to leaves the opponent's sets.
  if ((move & captureFlag) && !captureDone) {
    b.plyStack[ply + 1].halfmoveClock = 0;
    const int captured = moveCaptured(move);
    toggleMan(p, opponent, captured, to);
    key ^= pieceKeys[keyRow(captured, opponent)][to];
    if (captured == pawn) pawnKey ^= pawnKeys[opponent][to];
    balance += sign * (captured == king ? 0 : typeValue[captured]);
    material[opponent] -= typeUnits[captured];
  }

  // Legal when the mover's king is not attacked; the new record is stored
  // either way, since the caller unmakes an illegal move.
  const int legal = !attackedBy(p, opponent, kingSquareOf(n, side));

  n.materialBalance = balance;
  n.material[white] = material[white];
  n.material[black] = material[black];
  n.pawnKey = pawnKey;
  n.hashKey = key ^ sideKey;
  ASSERT(positionCheck(b, ply + 1, opponent));
  return legal;
}

// Takes side's move back in every bitboard of p, whose castling moves are c.
alwaysInline void unmakeSets(Position& p, const CastlingSetup& c, Side side, Move move) {
  const Side opponent = side ^ 1;
  const Square from = moveFrom(move), to = moveTo(move);
  const int piece = movePiece(move);

  if (piece == king && (move & castleFlag)) {
    // The same four toggles as the make.
    Square rookFrom, rookTo;
    castlingRookSquares(c, side, move, rookFrom, rookTo);
    toggleMan(p, side, king, to);
    toggleMan(p, side, rook, rookTo);
    toggleMan(p, side, king, from);
    toggleMan(p, side, rook, rookFrom);
    return;
  }
  toggleShared(p, side, from, to);

  if (piece == pawn) {
    pieceSet(p, side, pawn) ^= squareMask[from];
    if ((move & enPassantFlag) && (move & captureFlag)) {
      Square victim = side == white ? to - 8 : to + 8;
      pieceSet(p, side, pawn) ^= squareMask[to];
      toggleMan(p, opponent, pawn, victim);
      return;
    }
    if (move & promotionFlag) {
      const int promo = movePromotion(move);
      if (promo >= knight && promo <= queen) togglePiece(p, side, promo, squareMask[to]);
    } else {
      pieceSet(p, side, pawn) ^= squareMask[to];
    }
  } else {
    togglePiece(p, side, piece, squareMask[from] | squareMask[to]);
  }

  if (move & captureFlag) {
    toggleMan(p, opponent, moveCaptured(move), to);
  }
}

// Restores every bitboard to its state before makeMove(b, side, move, ply);
// debug builds check the whole position afterwards.
alwaysInline void unmakeMove(Board& b, Side side, Move move, int ply) {
  ASSERT(makeArguments(side, ply));
  unmakeSets(b.position, b.castling, side, move);
  ASSERT(positionCheck(b, ply, side));
}

// Passes side's move at ply: record ply + 1 becomes the position with the
// other side to move (the men stay, so there is nothing to take back).
// Counts the node; debug builds check the whole position afterwards.
alwaysInline void makeNullMove(Board& b, Side side, int ply) {
  ASSERT(makeArguments(side, ply));
  b.nodeCount++;
  b.nodesToTimeCheck--;
  const PlyState& parent = b.plyStack[ply];
  PlyState& child = b.plyStack[ply + 1];
  child = parent;
  child.epSquare = 0;
  child.hashKey ^= sideKey;
  if (parent.epSquare) child.hashKey ^= pieceKeys[12][parent.epSquare];
  child.halfmoveClock = parent.halfmoveClock + 1;
  ASSERT(positionCheck(b, ply + 1, side ^ 1));
}
