// The in-memory probe used by the search and the evaluation: recognise the
// class, load it on first need, read a distance byte or a win bit and turn it
// into a score from white's point of view.
#include "board/attacks.h"
#include "board/bitops.h"
#include "egtb/bitbases.h"
#include "egtb/classes.h"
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

enum ScoreKind { kingsScore, rookKnightScore, pawnMinorScore, pawnMajorScore, pawnPawnScore };

// How the wins of a class are scored, from the materials of its first file pair.
static ScoreKind scoreKindOf(const EndgameClass& c) {
  const std::string strong = c.strong[0], weak = c.weak[0];
  if (strong == "KR" && weak == "KN") return rookKnightScore;
  if (strong != "KP" || weak == "K") return kingsScore;
  if (weak == "KP") return pawnPawnScore;
  return weak == "KN" || weak == "KB" ? pawnMinorScore : pawnMajorScore;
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

// Index of the position in its class's scheme with the given colour strong.
static int schemeIndex(bool pawns, const PieceList& strong, const PieceList& weak, Side strongSide) {
  return pawns ? pawnIndex(strong, weak, strongSide == black) : pawnlessIndex(strong, weak);
}

// Number of the class that holds the position: for a class split by pawn
// slots, the "CD" half when the pawn that decides the slot stands on files c
// to f.
static int positionClass(int k, const PieceList& strong, const PieceList& weak) {
  if (!endgameClasses[k].pawnHalf) return k;
  Square pawnSquare = strong.entry[1].type == pawn ? strong.entry[1].square : weak.entry[1].square;
  int file = pawnSquare & 7;
  return (file >= 2 && file <= 5) ? k + 1 : k;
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
  int pair = 0;
  int first = endgameClassOf(letters[white], letters[black], pair);
  Side strongSide = white;
  if (first < 0) {
    first = endgameClassOf(letters[black], letters[white], pair);
    strongSide = black;
  }
  if (first < 0) return noIndex;
  Side weakSide = strongSide ^ 1;
  const EndgameClass& c = endgameClasses[first];
  const bool pawns = position.whitePawns || position.blackPawns;

  Placement placement;
  placement.whiteKing = lists[white].entry[0].square;
  placement.blackKing = lists[black].entry[0].square;
  placement.whitePawn = position.whitePawns ? firstSquare(position.whitePawns) : -1;
  placement.blackPawn = position.blackPawns ? firstSquare(position.blackPawns) : -1;
  placement.blackKnight = position.blackKnights ? firstSquare(position.blackKnights) : -1;

  // 3. Load the class.
  int k = positionClass(first, lists[strongSide], lists[weakSide]);
  if (!ensureEndgameClass(k)) return noIndex;
  bool cdHalf = k != first;

  // 4. and 5. Index, read and convert.
  if (c.kind == distanceTable) {
    int index = schemeIndex(pawns, lists[strongSide], lists[weakSide], strongSide);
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
  if (c.kind == strongWinsTable) {
    int index = schemeIndex(pawns, lists[strongSide], lists[weakSide], strongSide);
    if (index == noIndex) return noIndex;
    bool won = readBit(k, side == strongSide ? 0 : 1, index, cdHalf);
    return won ? winScore(position, scoreKindOf(c), strongSide, placement) : 0;
  }
  // Both sides can win: the mover's own win first, then the other side's.
  Side other = side ^ 1;
  int moverPair = 0, otherPair = 0;
  if (endgameClassOf(letters[side], letters[other], moverPair) < 0 ||
      endgameClassOf(letters[other], letters[side], otherPair) < 0)
    return noIndex;
  int moverIndex = schemeIndex(pawns, lists[side], lists[other], side);
  if (moverIndex == noIndex) return noIndex;
  if (readBit(k, 2 * moverPair, moverIndex, cdHalf)) return winScore(position, scoreKindOf(c), side, placement);
  int otherIndex = schemeIndex(pawns, lists[other], lists[side], other);
  if (otherIndex == noIndex) return noIndex;
  if (readBit(k, 2 * otherPair + 1, otherIndex, cdHalf)) return winScore(position, scoreKindOf(c), other, placement);
  return 0;
}
