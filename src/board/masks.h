// Per-square mask tables, the rotated layouts, square names, castling
// constants and the piece-set lookup of a position.
#pragma once

#include "board/types.h"

// Single bit of each square and its complement: [square].
extern Bitboard squareMask[64];
extern Bitboard squareClearMask[64];
// Bit of each square in the three rotated layouts and complements: [square].
extern Bitboard r90Mask[64], r90ClearMask[64];
extern Bitboard a1h8Mask[64], a1h8ClearMask[64];
extern Bitboard a8h1Mask[64], a8h1ClearMask[64];
// Bit position of each square in the rotated layouts: [square].
extern const int r90Position[64];
extern const int a1h8Position[64];
extern const int a8h1Position[64];
// Two-letter names "a1".."h8": [square].
extern const char squareNames[64][3];
// Square of a name "a1".."h8" (the first two characters of text), noSquare otherwise.
Square squareFromName(const char* text);

// The squares of a rank 0..7 (rank 1 .. rank 8).
constexpr Bitboard rankSquares(int rank) { return 0xFFull << (8 * rank); }
// The first and the last rank: where pawns promote and never stand.
const Bitboard lastRanks = rankSquares(0) | rankSquares(7);

// The four castling move words of chess: king move, type king, castle flag.
const Move whiteShortCastle = E1 | (G1 << 8) | (king << 16) | castleFlag;
const Move whiteLongCastle = E1 | (C1 << 8) | (king << 16) | castleFlag;
const Move blackShortCastle = E8 | (G8 << 8) | (king << 16) | castleFlag;
const Move blackLongCastle = E8 | (C8 << 8) | (king << 16) | castleFlag;

// The field of a side's piece set by piece type: [side][type 1..6]; type 0
// names the stray set. Defined here so that a constant side folds to the field.
inline constexpr Bitboard Position::* pieceSetOf[2][7] = {
    {&Position::stray, &Position::whitePawns, &Position::whiteKnights, &Position::whiteBishops,
     &Position::whiteRooks, &Position::whiteQueens, &Position::whiteKing},
    {&Position::stray, &Position::blackPawns, &Position::blackKnights, &Position::blackBishops,
     &Position::blackRooks, &Position::blackQueens, &Position::blackKing}};
// The field of all men of a side: [side].
inline constexpr Bitboard Position::* sidePiecesOf[2] = {&Position::whitePieces, &Position::blackPieces};
// The fields of rooks plus queens and bishops plus queens of a side: [side].
inline constexpr Bitboard Position::* rooksQueensOf[2] = {&Position::whiteRooksQueens, &Position::blackRooksQueens};
inline constexpr Bitboard Position::* bishopsQueensOf[2] = {&Position::whiteBishopsQueens,
                                                            &Position::blackBishopsQueens};

// The twelve piece sets in the order white pawns, black pawns, white knights,
// black knights, ..., black king: [0..pieceSetCount - 1].
const int pieceSetCount = 12;
inline Bitboard Position::* pieceSetByIndex(int i) { return pieceSetOf[i & 1][i / 2 + 1]; }
// A side's piece set of a type.
inline Bitboard& pieceSet(Position& p, Side side, int type) { return p.*pieceSetOf[side][type]; }
inline Bitboard pieceSet(const Position& p, Side side, int type) { return p.*pieceSetOf[side][type]; }
// All men of a side.
inline Bitboard& sidePieces(Position& p, Side side) { return p.*sidePiecesOf[side]; }
inline Bitboard sidePieces(const Position& p, Side side) { return p.*sidePiecesOf[side]; }
// Rooks and queens, bishops and queens of a side.
inline Bitboard rooksQueens(const Position& p, Side side) { return p.*rooksQueensOf[side]; }
inline Bitboard bishopsQueens(const Position& p, Side side) { return p.*bishopsQueensOf[side]; }
inline Bitboard& rooksQueens(Position& p, Side side) { return p.*rooksQueensOf[side]; }
inline Bitboard& bishopsQueens(Position& p, Side side) { return p.*bishopsQueensOf[side]; }

// Fills the mask tables; the first step of table initialisation.
void initBoardMasks();
// OR the bit of square s into the set b.
inline void setSquare(Bitboard& b, Square s) { b |= 1ull << s; }
// What stands on square s (0 when empty).
PieceCode pieceAt(const Position& p, Square s);
// Rebuilds colour, slider, occupied and rotated sets from the twelve piece sets.
void rebuildDerivedSets(Position& p);
// Empties every set, keeping the side to move.
void clearPosition(Position& p);
// Takes whatever man stands on s off its piece set; the derived sets are left
// for rebuildDerivedSets.
void clearSquare(Position& p, Square s);
