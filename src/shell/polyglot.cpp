#include "shell/polyglot.h"

#include <sys/stat.h>

#include <cstdio>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "shell/gamemove.h"
#include "shell/shellstate.h"

// Offsets of the castling, en-passant and side numbers among the random ones.
static const int castleOffset = 768;
static const int enPassantOffset = 772;
static const int whiteToMoveOffset = 780;
// Bytes of one entry in the file.
static const int entryBytes = 16;
// Larger files are not read: far beyond any real book.
static const long long maxBookBytes = 1LL << 31;

uint64_t polyglotKey(const Board& b) {
  const Position& p = b.position;
  const PlyState& ps = b.plyStack[1];
  uint64_t key = 0;
  for (Bitboard men = p.occupied; men; men = clearFirst(men)) {
    const Square s = firstSquare(men);
    const PieceCode c = pieceAt(p, s);
    if (c == 0) continue;
    // Black pawn 0, white pawn 1, black knight 2, ..., white king 11.
    const int kind = 2 * ((c > 0 ? c : -c) - 1) + (c > 0 ? 1 : 0);
    key ^= polyglotRandom[64 * kind + s];
  }
  if (ps.castleRights & whiteShortRight) key ^= polyglotRandom[castleOffset + 0];
  if (ps.castleRights & whiteLongRight) key ^= polyglotRandom[castleOffset + 1];
  if (ps.castleRights & blackShortRight) key ^= polyglotRandom[castleOffset + 2];
  if (ps.castleRights & blackLongRight) key ^= polyglotRandom[castleOffset + 3];
  const Side side = p.sideToMove;
  const Square ep = ps.epSquare;
  // The squares a pawn of the side to move takes ep from are those a pawn of
  // the other side on ep would attack.
  if (ep > 0 && ep < 64 && (pawnAttacks[side ^ 1][ep] & pieceSet(p, side, pawn)))
    key ^= polyglotRandom[enPassantOffset + fileOfSquare(ep)];
  if (side == white) key ^= polyglotRandom[whiteToMoveOffset];
  return key;
}

// A big-endian number of n bytes.
static uint64_t bigEndian(const unsigned char* bytes, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; i++) v = v << 8 | bytes[i];
  return v;
}

bool readPolyglotBook(const std::string& path, std::vector<PolyglotEntry>& entries, std::string& why) {
  entries.clear();
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    why = "not found";
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    why = "not a file";
    return false;
  }
  const long long size = (long long)info.st_size;
  if (size == 0 || size % entryBytes != 0 || size > maxBookBytes) {
    why = size == 0 ? "empty" : "not a Polyglot book (its size is not a whole number of entries)";
    return false;
  }
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) {
    why = "cannot be read";
    return false;
  }
  entries.reserve((size_t)(size / entryBytes));
  unsigned char bytes[entryBytes];
  bool sorted = true;
  while (fread(bytes, 1, entryBytes, f) == (size_t)entryBytes) {
    PolyglotEntry e;
    e.key = bigEndian(bytes, 8);
    e.move = (uint16_t)bigEndian(bytes + 8, 2);
    e.weight = (uint16_t)bigEndian(bytes + 10, 2);
    if (!entries.empty() && e.key < entries.back().key) sorted = false;
    entries.push_back(e);
  }
  const bool failed = ferror(f) != 0;
  fclose(f);
  if (failed || (long long)entries.size() * entryBytes != size || !sorted) {
    if (!sorted)
      why = "not a Polyglot book (its keys are not sorted)";
    else if (failed)
      why = "cannot be read";
    else
      why = "changed while it was read";
    entries.clear();
    return false;
  }
  return true;
}

Move polyglotMoveOnBoard(uint16_t move) {
  static const int promotions[8] = {0, knight, bishop, rook, queen, 0, 0, 0};
  const Square to = (move & 7) + 8 * ((move >> 3) & 7);
  const Square from = ((move >> 6) & 7) + 8 * ((move >> 9) & 7);
  const int promotion = promotions[(move >> 12) & 7];
  Square target = to;
  // Castling: the king's move onto its own rook's corner.
  const PieceCode mover = pieceAt(game.board.position, from);
  if ((mover == king && from == E1 && (to == H1 || to == A1)) ||
      (mover == -king && from == E8 && (to == H8 || to == A8)))
    target = to == H1 ? G1 : to == A1 ? C1 : to == H8 ? G8 : C8;
  return findLegalMove(from, target, promotion ? promotion : queen);
}

int polyglotBookMoves(const std::vector<PolyglotEntry>& entries, Move* moves, int* weights, int max) {
  const uint64_t key = polyglotKey(game.board);
  // The first entry of the key: entries are sorted by key.
  size_t low = 0, high = entries.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (entries[middle].key < key)
      low = middle + 1;
    else
      high = middle;
  }
  int count = 0;
  for (size_t i = low; i < entries.size() && entries[i].key == key && count < max; i++) {
    if (entries[i].weight == 0) continue;
    const Move m = polyglotMoveOnBoard(entries[i].move);
    if (m == 0) continue;
    moves[count] = m;
    weights[count] = entries[i].weight;
    count++;
  }
  return count;
}
