#include "board/keys.h"

#include "board/bitops.h"
#include "board/masks.h"
#include "board/output.h"

HashKey pieceKeys[13][64];
HashKey sideKey;
uint32_t whitePawnKeys[64], blackPawnKeys[64];

const int pieceValueTable[13] = {32700, 1200, 600, 400, 400, 100, 0,
                                 100,   400,  400, 600, 1200, 32700};
const int typeValue[7] = {0, 100, 400, 400, 600, 1200, 32700};
const int typeUnits[7] = {0, 0, 3, 3, 5, 9, 0};

void initHashKeys() {
  int next = 0;
  for (Square s = 0; s < 64; s++)
    for (int row = 0; row < 13; row++) pieceKeys[row][s] = hashKeyList[next++];
  sideKey = hashKeyList[next];
  for (Square s = 0; s < 64; s++) {
    whitePawnKeys[s] = pawnKeyList[2 * s];
    blackPawnKeys[s] = pawnKeyList[2 * s + 1];
  }
}

int nonPawnMaterial(const Position& p, Side side) {
  return 3 * (popCount(pieceSet(p, side, knight)) + popCount(pieceSet(p, side, bishop))) +
         5 * popCount(pieceSet(p, side, rook)) + 9 * popCount(pieceSet(p, side, queen));
}

int materialBalanceOf(const Position& p) {
  return 100 * (popCount(p.whitePawns) - popCount(p.blackPawns)) +
         400 * (popCount(p.whiteKnights) - popCount(p.blackKnights)) +
         400 * (popCount(p.whiteBishops) - popCount(p.blackBishops)) +
         600 * (popCount(p.whiteRooks) - popCount(p.blackRooks)) +
         1200 * (popCount(p.whiteQueens) - popCount(p.blackQueens));
}

HashKey computeHashKey(const Position& p, Side side, int epSquare) {
  HashKey key = 0;
  for (Bitboard b = p.occupied; b; b = clearFirst(b)) {
    Square s = firstSquare(b);
    PieceCode c = pieceAt(p, s);
    if (c == 0) {
      sendCrLfLine("Error in BitBoards!");
      continue;
    }
    key ^= pieceKeys[keyRow(c > 0 ? c : -c, c < 0 ? black : white)][s];
  }
  if (epSquare > 0 && epSquare < 64) key ^= pieceKeys[12][epSquare];
  if (side == black) key ^= sideKey;
  return key;
}

uint32_t computePawnKey(const Position& p) {
  uint32_t k = 0;
  for (Bitboard b = p.whitePawns | p.blackPawns; b; b = clearFirst(b)) {
    Square s = firstSquare(b);
    PieceCode c = pieceAt(p, s);
    if (c == 1)
      k ^= whitePawnKeys[s];
    else if (c == -1)
      k ^= blackPawnKeys[s];
    else if (c == 0)
      sendCrLfLine("Error in BitBoards!");
  }
  return k;
}
