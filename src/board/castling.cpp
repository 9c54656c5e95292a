#include "board/castling.h"

#include "board/bitops.h"

// The rights of the standard castling moves: [side][wing].
static const int rightOf[2][2] = {{whiteShortRight, whiteLongRight}, {blackShortRight, blackLongRight}};
// Files of the king's and the rook's destinations by wing, and of their
// standard home squares.
static const int kingToFile[2] = {6, 2};
static const int rookToFile[2] = {5, 3};
static const int standardRookFile[2] = {7, 0};
static const int standardKingFile = 4;

// The squares of the back rank from a to b, both included.
static Bitboard rankSpan(Square a, Square b) {
  const Square low = a < b ? a : b, high = a < b ? b : a;
  Bitboard span = 0;
  for (Square s = low; s <= high; s++) span |= squareMask[s];
  return span;
}

// Fills the rule of side's castling on wing with the king on kingFrom and
// the rook on rookFrom.
static void setRule(CastlingSetup& c, Side side, int wing, Square kingFrom, Square rookFrom) {
  CastlingRule& r = c.rules[side][wing];
  const int rank = side == white ? 0 : 7;
  r.right = rightOf[side][wing];
  r.kingFrom = kingFrom;
  r.rookFrom = rookFrom;
  r.kingTo = 8 * rank + kingToFile[wing];
  r.rookTo = 8 * rank + rookToFile[wing];
  const Bitboard own = squareMask[kingFrom] | squareMask[rookFrom];
  r.path = (rankSpan(kingFrom, r.kingTo) | rankSpan(rookFrom, r.rookTo)) & ~own;
  r.kingSquares = (rankSpan(kingFrom, r.kingTo) & ~squareMask[r.kingTo]) | squareMask[kingFrom];
  r.move = makeMoveWord(kingFrom, r.kingTo, king, 0, 0) | castleFlag;
}

// The rights kept by the squares of the four rules: a right goes when its
// king or its rook leaves its square or is taken there.
static void fillRightsKept(CastlingSetup& c) {
  for (Square s = 0; s < 64; s++) c.rightsKept[s] = 255;
  for (Side side = white; side <= black; side++)
    for (int wing = shortWing; wing <= longWing; wing++) {
      const CastlingRule& r = c.rules[side][wing];
      c.rightsKept[r.kingFrom] &= ~r.right;
      c.rightsKept[r.rookFrom] &= ~r.right;
    }
}

// The standard squares of side's rule on wing.
static void setStandardRule(CastlingSetup& c, Side side, int wing) {
  const int rank = side == white ? 0 : 7;
  setRule(c, side, wing, 8 * rank + standardKingFile, 8 * rank + standardRookFile[wing]);
}

void setStandardCastling(CastlingSetup& c) {
  for (Side side = white; side <= black; side++)
    for (int wing = shortWing; wing <= longWing; wing++) setStandardRule(c, side, wing);
  fillRightsKept(c);
}

bool castlingIsStandard(const CastlingSetup& c, int rights) {
  for (Side side = white; side <= black; side++)
    for (int wing = shortWing; wing <= longWing; wing++) {
      const CastlingRule& r = c.rules[side][wing];
      const int rank = side == white ? 0 : 7;
      if ((rights & r.right) &&
          (r.kingFrom != 8 * rank + standardKingFile || r.rookFrom != 8 * rank + standardRookFile[wing]))
        return false;
    }
  return true;
}

// Adds or removes a square in the four occupancy sets.
static void toggleOccupied(Position& p, Square s) {
  p.occupied ^= squareMask[s];
  p.occupiedR90 ^= r90Mask[s];
  p.occupiedA1H8 ^= a1h8Mask[s];
  p.occupiedA8H1 ^= a8h1Mask[s];
}

bool castlingLandsSafe(const Position& p, const CastlingSetup& c, Side side, Move m) {
  const CastlingRule& r = castlingRuleOf(c, side, m);
  // Both men leave, then both arrive: squares they share toggle twice.
  Position after = p;
  toggleOccupied(after, r.kingFrom);
  toggleOccupied(after, r.rookFrom);
  toggleOccupied(after, r.kingTo);
  toggleOccupied(after, r.rookTo);
  return !attackedBy(after, side ^ 1, r.kingTo);
}

int castlingRightsOnBoard(const Position& p) {
  int rights = 0;
  for (Side side = white; side <= black; side++)
    for (int wing = shortWing; wing <= longWing; wing++) {
      const int rank = side == white ? 0 : 7;
      if ((pieceSet(p, side, king) & squareMask[8 * rank + standardKingFile]) &&
          (pieceSet(p, side, rook) & squareMask[8 * rank + standardRookFile[wing]]))
        rights |= rightOf[side][wing];
    }
  return rights;
}

int castlingRightsStanding(const Position& p, const CastlingSetup& c, int rights) {
  int standing = 0;
  for (Side side = white; side <= black; side++)
    for (int wing = shortWing; wing <= longWing; wing++) {
      const CastlingRule& r = c.rules[side][wing];
      if ((rights & r.right) && (pieceSet(p, side, king) & squareMask[r.kingFrom]) &&
          (pieceSet(p, side, rook) & squareMask[r.rookFrom]))
        standing |= r.right;
    }
  return standing;
}

// The square of the rook of side on the back rank that a castling letter
// names for the king on kingSquare, and its wing; noSquare when there is none.
static Square rookOfLetter(const Position& p, Side side, Square kingSquare, char letter, int& wing) {
  const int rank = side == white ? 0 : 7;
  const int kingFile = fileOfSquare(kingSquare);
  const Bitboard rooks = pieceSet(p, side, rook) & rankSquares(rank);
  const char lower = (char)(letter | 0x20);
  if (lower == 'k' || lower == 'q') {
    // The outermost rook on that side of the king.
    wing = lower == 'k' ? shortWing : longWing;
    const int step = wing == shortWing ? -1 : 1;
    for (int file = wing == shortWing ? 7 : 0; file != kingFile; file += step)
      if (rooks & squareMask[8 * rank + file]) return 8 * rank + file;
    return noSquare;
  }
  const int file = lower - 'a';
  if (file < 0 || file > 7 || file == kingFile || !(rooks & squareMask[8 * rank + file])) return noSquare;
  wing = file > kingFile ? shortWing : longWing;
  return 8 * rank + file;
}

int readCastlingLetters(const Position& p, const std::string& letters, bool chess960, CastlingSetup& c) {
  setStandardCastling(c);
  int rights = 0;
  for (const char letter : letters) {
    const Side side = letter >= 'a' ? black : white;
    const Bitboard kings = pieceSet(p, side, king);
    const int rank = side == white ? 0 : 7;
    if (popCount(kings) != 1 || !(kings & rankSquares(rank))) continue;
    const Square kingSquare = firstSquare(kings);
    int wing = shortWing;
    const Square rookSquare = rookOfLetter(p, side, kingSquare, letter, wing);
    if (rookSquare == noSquare || (rights & rightOf[side][wing])) continue;
    if (!chess960 && (fileOfSquare(kingSquare) != standardKingFile ||
                      fileOfSquare(rookSquare) != standardRookFile[wing]))
      continue;
    rights |= rightOf[side][wing];
    setRule(c, side, wing, kingSquare, rookSquare);
  }
  fillRightsKept(c);
  return rights;
}

std::string castlingFieldText(const Position& p, const CastlingSetup& c, int rights, bool chess960) {
  static const char standardLetters[2][2] = {{'K', 'Q'}, {'k', 'q'}};
  std::string text;
  for (Side side = white; side <= black; side++)
    for (int wing = shortWing; wing <= longWing; wing++) {
      const CastlingRule& r = c.rules[side][wing];
      if (!(rights & r.right)) continue;
      char letter = standardLetters[side][wing];
      // A rook with another beyond it on its wing is named by its file.
      int outerWing = wing;
      if (chess960 && rookOfLetter(p, side, r.kingFrom, letter, outerWing) != r.rookFrom)
        letter = (char)((side == white ? 'A' : 'a') + fileOfSquare(r.rookFrom));
      text += letter;
    }
  return text.empty() ? "-" : text;
}
