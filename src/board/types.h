// Basic vocabulary of the board: squares, sets, piece codes, sides, the move
// word and the position.
#pragma once

#include <cstdint>

typedef uint64_t Bitboard;   // bit n stands for square n
typedef int Square;          // 0..63, a1 = 0, h1 = 7, a8 = 56; 64 = no square
typedef int PieceCode;       // 1..6 pawn..king, positive white, negative black
typedef int Side;            // 0 white, 1 black
typedef uint32_t Move;       // see the layout below; 0 = no move
typedef uint64_t HashKey;

const Square noSquare = 64;
const Side white = 0;
const Side black = 1;

// Square names, a1 = 0 .. h8 = 63.
enum SquareName : int {
  A1, B1, C1, D1, E1, F1, G1, H1,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A8, B8, C8, D8, E8, F8, G8, H8,
};

// Castling rights, one bit each; a position keeps the four as one number.
const int whiteShortRight = 1;
const int whiteLongRight = 2;
const int blackShortRight = 4;
const int blackLongRight = 8;
const int whiteRights = whiteShortRight | whiteLongRight;
const int blackRights = blackShortRight | blackLongRight;
const int allRights = whiteRights | blackRights;
// The short, the long and both castling rights of a side.
inline int shortRightOf(Side side) { return side == white ? whiteShortRight : blackShortRight; }
inline int longRightOf(Side side) { return side == white ? whiteLongRight : blackLongRight; }
inline int castleRightsOf(Side side) { return side == white ? whiteRights : blackRights; }

// The deepest ply a search reaches; every per-ply table is sized from it.
const int maxPly = 128;

// The score scale. No score reaches infinityScore; a side checkmated at ply n
// scores n - mateScore, so mates lie just inside the window bounds.
const int infinityScore = 32700;
const int mateScore = infinityScore + 1;

const int pawn = 1;
const int knight = 2;
const int bishop = 3;
const int rook = 4;
const int queen = 5;
const int king = 6;

// Move word, from the least significant bit:
//   bits  0-7   from square
//   bits  8-15  to square (the king's destination when castling)
//   bits 16-19  moving piece type (1 for every promotion)
//   bits 20-23  captured piece type (0 none; generators write 1 for en passant)
//   bits 24-27  promotion piece type (2..5, 0 none)
//   bit  28     capture (en passant included)
//   bit  29     promotion
//   bit  30     castling (on the king's move)
//   bit  31     en passant (always together with bit 28)
const Move captureFlag = 1u << 28;
const Move promotionFlag = 1u << 29;
const Move castleFlag = 1u << 30;
const Move enPassantFlag = 1u << 31;
const Move tacticalMask = captureFlag | promotionFlag;
// True for a capture or a promotion; the other moves are quiet.
inline bool isTactical(Move m) { return (m & tacticalMask) != 0; }

inline Square moveFrom(Move m) { return m & 255; }
inline Square moveTo(Move m) { return (m >> 8) & 255; }
inline int movePiece(Move m) { return (m >> 16) & 15; }
inline int moveCaptured(Move m) { return (m >> 20) & 15; }
inline int movePromotion(Move m) { return (m >> 24) & 15; }
inline Move makeMoveWord(Square from, Square to, int piece, int captured, int promotion) {
  return (Move)from | ((Move)to << 8) | ((Move)piece << 16) | ((Move)captured << 20) |
         ((Move)promotion << 24);
}

inline int fileOfSquare(Square s) { return s & 7; }
inline int rankOfSquare(Square s) { return s >> 3; }

// The men on the board. Every set is kept up to date incrementally by make
// and unmake. The piece-set tables in masks.h refer to these fields by name.
struct Position {
  Bitboard whitePawns, blackPawns;
  Bitboard whiteKnights, blackKnights;
  Bitboard whiteBishops, blackBishops;
  Bitboard whitePieces, blackPieces;           // all men of a side, king included
  Bitboard whiteRooksQueens, whiteBishopsQueens;
  Bitboard blackRooksQueens, blackBishopsQueens;
  Bitboard whiteRooks, blackRooks;
  Bitboard whiteQueens, blackQueens;
  Bitboard whiteKing, blackKing;
  Bitboard occupied;
  Bitboard occupiedR90;    // occupied, file-major layout
  Bitboard occupiedA1H8;   // occupied, a1-h8 diagonals end to end
  Bitboard occupiedA8H1;   // occupied, a8-h1 diagonals end to end
  Side sideToMove;
  Bitboard stray;          // the set of piece type 0: written by a malformed move word, never read
};
