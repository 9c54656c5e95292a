// The transposition table: two side tables of four-entry buckets.
#pragma once

#include "board/types.h"

// Probe result when the table gives no score that ends the node.
const int noTransCutoff = 50000;
const int bucketEntries = 4;

// One remembered position, 32 bytes:
//   key (8) | move (4) | age, storedDepth (1, 1) | pad (2)
//   lowerBound (4) | lowerDepth, moveDepth, upperDepth (1, 1, 1) | pad (1)
//   upperBound (4) | pad (4)
struct TransEntry {
  HashKey key;          // full key of the position, 0 when empty
  Move move;            // best move, 0 when none
  uint8_t age;          // searchGeneration at the last store or probe hit
  uint8_t storedDepth;  // greatest depth ever stored here, for replacement
  int32_t lowerBound;
  uint8_t lowerDepth;   // 0 = no lower bound
  uint8_t moveDepth;
  uint8_t upperDepth;   // 0 = no upper bound
  int32_t upperBound;
};
static_assert(sizeof(TransEntry) == 32, "a transposition entry is one 32-byte unit");

// The side tables, transTableBuckets + 1 buckets each: [side][bucket * 4 + entry].
extern TransEntry* transTable[2];

// Starts loading the bucket of a key into the cache ahead of its probe.
void prefetchTransTable(Side side, HashKey key);
// Looks the position of ply up; fills its hashMove when found and returns a
// score that ends the node, or noTransCutoff.
int probeTransTable(Side side, int depth, int ply, int alpha, int beta);
// A node whose best score lies inside its window.
void storeExact(Side side, int depth, int ply, Move move, int score);
// A node cut off by move.
void storeLower(Side side, int depth, int ply, Move move, int score);
// A node where no move raised alpha.
void storeUpper(Side side, int depth, int ply, int score);
// A node cut off by the null move or its verification.
void storeNullLower(Side side, int depth, int ply, int score);
