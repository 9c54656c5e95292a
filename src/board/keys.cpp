#include "board/keys.h"

#include "board/bitops.h"
#include "board/masks.h"
#include "board/output.h"

HashKey pieceKeys[13][64];
HashKey sideKey;
HashKey castleKeys[16];
uint32_t pawnKeys[2][64];

void initHashKeys() {
  int next = 0;
  for (Square s = 0; s < 64; s++)
    for (int row = 0; row < 13; row++) pieceKeys[row][s] = hashKeyList[next++];
  sideKey = hashKeyList[next];
  for (int rights = 0; rights < 16; rights++) {
    castleKeys[rights] = 0;
    for (int bit = 0; bit < 4; bit++)
      if (rights & (1 << bit)) castleKeys[rights] ^= castleKeyList[bit];
  }
  for (Square s = 0; s < 64; s++) {
    pawnKeys[white][s] = pawnKeyList[2 * s];
    pawnKeys[black][s] = pawnKeyList[2 * s + 1];
  }
}

int nonPawnMaterial(const Position& p, Side side) {
  int units = 0;
  for (int type = knight; type <= queen; type++) units += typeUnits[type] * popCount(pieceSet(p, side, type));
  return units;
}

int materialBalanceOf(const Position& p) {
  int balance = 0;
  for (int type = pawn; type <= queen; type++)
    balance += typeValue[type] * (popCount(pieceSet(p, white, type)) - popCount(pieceSet(p, black, type)));
  return balance;
}

HashKey computeHashKey(const Position& p, Side side, int epSquare, int castleRights) {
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
  return key ^ castleKeys[castleRights & allRights];
}

uint32_t computePawnKey(const Position& p) {
  uint32_t k = 0;
  for (Bitboard b = p.whitePawns | p.blackPawns; b; b = clearFirst(b)) {
    Square s = firstSquare(b);
    PieceCode c = pieceAt(p, s);
    if (c == 1)
      k ^= pawnKeys[white][s];
    else if (c == -1)
      k ^= pawnKeys[black][s];
    else if (c == 0)
      sendCrLfLine("Error in BitBoards!");
  }
  return k;
}
