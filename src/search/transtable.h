// The transposition table: two side tables of four-entry buckets, shared by
// every search thread without locks.
#pragma once

#include <atomic>

#include "board/board.h"
#include "board/types.h"

// Buckets per side table asked for (UCI Hash, kalvo.cfg) and its mask; the
// resize takes them down to what could be allocated.
extern long transTableBuckets;
extern long transTableMask;
// Age stamp of the entries of the current search, 0..100.
extern int searchGeneration;

// Probe result when the table gives no score that ends the node.
const int noTransCutoff = 50000;
const int bucketEntries = 4;

// One remembered position, 32 bytes in four 64-bit words that threads read
// and write one at a time (relaxed atomics: plain loads and stores):
//   check  the key XOR data XOR bounds: an entry torn by two threads writing
//          at once fails the check and reads as another position's
//   data   move (bits 0-31) | storedDepth | lowerDepth | moveDepth | upperDepth (8 bits each)
//   bounds lowerBound (bits 0-31) | upperBound (bits 32-63), two's complement
//   age    searchGeneration at the last store or probe hit (a replacement hint only)
// Depths: storedDepth is the greatest depth ever stored here; a lower or
// upper depth of 0 means no such bound. An all-zero entry is empty.
struct TransEntry {
  std::atomic<uint64_t> check;
  std::atomic<uint64_t> data;
  std::atomic<uint64_t> bounds;
  std::atomic<uint64_t> age;
};
static_assert(sizeof(TransEntry) == 32, "a transposition entry is one 32-byte unit");

// The side tables, transTableBuckets + 1 buckets each: [side][bucket * 4 + entry].
extern TransEntry* transTable[2];

// What an entry says about its position.
struct TransFields {
  Move move;
  uint8_t storedDepth, lowerDepth, moveDepth, upperDepth;
  int32_t lowerBound, upperBound;
  uint8_t age;
};

// The fields stored for a key in one side table, without touching the entry;
// false when the key is not there (or its entry is torn).
bool lookUpTransEntry(Side side, HashKey key, TransFields& fields);
// Starts loading the bucket of a key into the cache ahead of its probe.
void prefetchTransTable(Side side, HashKey key);
// Looks the position of record ply up; fills its hashMove when found and
// returns a score that ends the node, or noTransCutoff.
int probeTransTable(Board& b, Side side, int depth, int ply, int alpha, int beta);
// A node whose best score lies inside its window.
void storeExact(const Board& b, Side side, int depth, int ply, Move move, int score);
// A node cut off by move.
void storeLower(const Board& b, Side side, int depth, int ply, Move move, int score);
// A node where no move raised alpha.
void storeUpper(const Board& b, Side side, int depth, int ply, int score);
// A node cut off by the null move or its verification.
void storeNullLower(const Board& b, Side side, int depth, int ply, int score);
// Reallocates both side tables, cleared, to transTableBuckets.
void resizeTransTable();
// Empties both side tables.
void clearTransTable();
