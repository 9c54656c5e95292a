// The in-memory probe used by the search and the evaluation: recognise the
// class, load it on first need, read a distance byte or a win bit and turn it
// into a score from white's point of view.
#include <cstring>

#include "board/attacks.h"
#include "board/bitops.h"
#include "egtb/bitbases.h"
#include "egtb/tables.h"

// Score terms of the win scores.
static const int winBase = 1200;
static const int kingDistanceWeight = 2;
static const int knightDistanceWeight = 5;
static const int rankWeight = 10;
// Distances beyond this are not turned into mate scores.
static const int largestScoredDistance = 99;
// Bits of the pawn slots 0..11 that make up the "AB" half.
static const int halfSlots = 12;
static const int pawnSlotPositions = allKingPairs * 64;

enum TableKind { distanceKind, strongBitsKind, bothBitsKind };
enum ScoreKind { kingsScore, rookKnightScore, pawnMinorScore, pawnMajorScore, pawnPawnScore };

// One way of reading a material: strong and weak letters, class number (the
// "AB" class for split pawn classes, whose "CD" class follows it), the file
// pair (0 or 2) and how to read and score it.
struct ClassRow {
  const char* strong;
  const char* weak;
  int classNumber;
  int filePair;
  bool split;
  TableKind kind;
  ScoreKind score;
};

static const ClassRow classRows[] = {
  {"KQ", "K", 0, 0, false, distanceKind, kingsScore},
  {"KR", "K", 1, 0, false, distanceKind, kingsScore},
  {"KP", "K", 2, 0, false, distanceKind, kingsScore},
  {"KQ", "KQ", 3, 0, false, bothBitsKind, kingsScore},
  {"KR", "KR", 4, 0, false, bothBitsKind, kingsScore},
  {"KQ", "KR", 5, 0, false, bothBitsKind, kingsScore},
  {"KR", "KQ", 5, 2, false, bothBitsKind, kingsScore},
  {"KR", "KN", 6, 0, false, strongBitsKind, rookKnightScore},
  {"KR", "KB", 7, 0, false, strongBitsKind, kingsScore},
  {"KQ", "KN", 8, 0, false, strongBitsKind, kingsScore},
  {"KQ", "KB", 9, 0, false, strongBitsKind, kingsScore},
  {"KBN", "K", 10, 0, false, strongBitsKind, kingsScore},
  {"KBB", "K", 11, 0, false, strongBitsKind, kingsScore},
  {"KP", "KN", 12, 0, true, strongBitsKind, pawnMinorScore},
  {"KP", "KB", 14, 0, true, strongBitsKind, pawnMinorScore},
  {"KP", "KR", 16, 0, true, bothBitsKind, pawnMajorScore},
  {"KR", "KP", 16, 2, true, bothBitsKind, pawnMajorScore},
  {"KP", "KQ", 18, 0, true, bothBitsKind, pawnMajorScore},
  {"KQ", "KP", 18, 2, true, bothBitsKind, pawnMajorScore},
  {"KP", "KP", 20, 0, false, bothBitsKind, pawnPawnScore},
};

// The row whose strong and weak letters are the given ones, or nullptr.
static const ClassRow* findRow(const std::string& strong, const std::string& weak) {
  for (const ClassRow& row : classRows)
    if (strong == row.strong && weak == row.weak) return &row;
  return nullptr;
}

// Men of the position needed by the win scores, from white's side.
struct Placement {
  Square whiteKing, blackKing;
  Square whitePawn, blackPawn;   // -1 when none
  Square blackKnight;            // -1 when none
};

static int rankOf1(Square s) { return (s >> 3) + 1; }

// Win score for white with the men as placed.
static int whiteWinScore(ScoreKind score, const Placement& p) {
  int kk = kingDistance[p.whiteKing][p.blackKing];
  switch (score) {
    case kingsScore:
      return winBase - kingDistanceWeight * kk - kingCentrality[p.blackKing];
    case rookKnightScore:
      return winBase + knightDistanceWeight * kingDistance[p.blackKing][p.blackKnight] -
             kingDistanceWeight * kk - kingCentrality[p.blackKing];
    case pawnMinorScore:
      return winBase + kingDistanceWeight * kingDistance[p.whiteKing][p.whitePawn] +
             rankWeight * rankOf1(p.whiteKing);
    case pawnMajorScore:
      if (p.whitePawn >= 0)
        return winBase + kingDistanceWeight * kingDistance[p.whiteKing][p.whitePawn] +
               rankWeight * rankOf1(p.whitePawn);
      return winBase + kingDistanceWeight * kingDistance[p.whiteKing][p.blackPawn] -
             rankWeight * (9 - rankOf1(p.blackPawn));
    case pawnPawnScore:
      return winBase + kingDistanceWeight * kingDistance[p.whiteKing][p.whitePawn] +
             rankWeight * rankOf1(p.whitePawn) -
             kingDistanceWeight * kingDistance[p.blackKing][p.blackPawn] -
             rankWeight * (9 - rankOf1(p.blackPawn));
  }
  return 0;
}

// Score of a win by the given colour, from white's point of view. A black
// win is the white expression on the board seen from black's side, negated;
// in KPKP it is the white expression negated.
static int winScore(const Position& position, ScoreKind score, Side winner, const Placement& p) {
  if (winner == white) return whiteWinScore(score, p);
  if (score == pawnPawnScore) return -whiteWinScore(score, p);
  auto flip = [](Square s) { return s < 0 ? s : (s ^ 56); };
  Placement m;
  m.whiteKing = flip(p.blackKing);
  m.blackKing = flip(p.whiteKing);
  m.whitePawn = flip(p.blackPawn);
  m.blackPawn = flip(p.whitePawn);
  m.blackKnight = -1;
  Bitboard knights = position.whiteKnights;
  if (knights) m.blackKnight = flip(firstSquare(knights));
  return -whiteWinScore(score, m);
}

// Index of the position in a row's scheme with the given colour strong.
static int rowIndex(const ClassRow& row, const PieceList& strong, const PieceList& weak,
                    Side strongSide) {
  bool pawns = std::strchr(row.strong, 'P') || std::strchr(row.weak, 'P');
  return pawns ? pawnIndex(strong, weak, strongSide == black) : pawnlessIndex(strong, weak);
}

// Class number of a row for the position: the "CD" half when the pawn that
// decides the slot stands on files c to f.
static int rowClass(const ClassRow& row, const PieceList& strong, const PieceList& weak) {
  if (!row.split) return row.classNumber;
  Square pawnSquare = strong.entry[1].type == pawn ? strong.entry[1].square : weak.entry[1].square;
  int file = pawnSquare & 7;
  return (file >= 2 && file <= 5) ? row.classNumber + 1 : row.classNumber;
}

// Bit of a win file at a scheme index; false when out of range.
static bool readBit(int k, int file, int index, bool cdHalf) {
  if (cdHalf) index -= halfSlots * pawnSlotPositions;
  const std::vector<uint8_t>& data = classData[k][file];
  if (index < 0 || (size_t)(index >> 3) >= data.size()) return false;
  return (data[index >> 3] >> (index & 7)) & 1;
}

int probeEndgameTables(const Position& position, Side side, int ply) {
  // 1. Material and kings.
  if (popCount(position.occupied) > 4) return noIndex;
  PieceList lists[2];
  buildPieceList(position, white, lists[white]);
  buildPieceList(position, black, lists[black]);
  if (lists[white].entry[0].type != king || lists[black].entry[0].type != king) return noIndex;
  std::string letters[2] = {pieceLetters(lists[white]), pieceLetters(lists[black])};

  // 2. The class, white taken as the strong side first.
  const ClassRow* row = findRow(letters[white], letters[black]);
  Side strongSide = white;
  if (!row) {
    row = findRow(letters[black], letters[white]);
    strongSide = black;
  }
  if (!row) return noIndex;
  Side weakSide = strongSide ^ 1;

  Placement placement;
  placement.whiteKing = lists[white].entry[0].square;
  placement.blackKing = lists[black].entry[0].square;
  placement.whitePawn = position.whitePawns ? firstSquare(position.whitePawns) : -1;
  placement.blackPawn = position.blackPawns ? firstSquare(position.blackPawns) : -1;
  placement.blackKnight = position.blackKnights ? firstSquare(position.blackKnights) : -1;

  // 3. Load the class.
  int k = rowClass(*row, lists[strongSide], lists[weakSide]);
  if (!ensureEndgameClass(k)) return noIndex;
  bool cdHalf = row->split && k != row->classNumber;

  // 4. and 5. Index, read and convert.
  if (row->kind == distanceKind) {
    int index = rowIndex(*row, lists[strongSide], lists[weakSide], strongSide);
    if (index == noIndex) return noIndex;
    bool strongToMove = side == strongSide;
    const std::vector<uint8_t>& data = classData[k][strongToMove ? 0 : 1];
    if ((size_t)index >= data.size()) return noIndex;
    int b = data[index];
    int s = strongSide == white ? 1 : -1;
    if (b == 0 || b == drawDistanceA || b == drawDistanceB) return 0;
    if (b == matedDistance) return s * (mateScore - ply);
    if (b >= 1 && b <= largestScoredDistance)
      return strongToMove ? s * (mateScore - ply - 2 * b) : s * (mateScore - 1 - ply - 2 * b);
    return noIndex;
  }
  if (row->kind == strongBitsKind) {
    int index = rowIndex(*row, lists[strongSide], lists[weakSide], strongSide);
    if (index == noIndex) return noIndex;
    bool won = readBit(k, side == strongSide ? 0 : 1, index, cdHalf);
    return won ? winScore(position, row->score, strongSide, placement) : 0;
  }
  // Both sides can win: the mover's own win first, then the other side's.
  Side other = side ^ 1;
  const ClassRow* moverRow = findRow(letters[side], letters[other]);
  const ClassRow* otherRow = findRow(letters[other], letters[side]);
  if (!moverRow || !otherRow) return noIndex;
  int moverIndex = rowIndex(*moverRow, lists[side], lists[other], side);
  if (moverIndex == noIndex) return noIndex;
  if (readBit(k, moverRow->filePair, moverIndex, cdHalf)) return winScore(position, row->score, side, placement);
  int otherIndex = rowIndex(*otherRow, lists[other], lists[side], other);
  if (otherIndex == noIndex) return noIndex;
  if (readBit(k, otherRow->filePair + 1, otherIndex, cdHalf)) return winScore(position, row->score, other, placement);
  return 0;
}
