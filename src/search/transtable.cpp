#include "search/transtable.h"

#include <cstdlib>
#include <cstring>

#include "board/plystate.h"
#include "board/settings.h"
#include "eval/pawnhash.h"
#include "search/scores.h"
#include "search/search.h"

// Buckets per side table are kept within this, whatever the settings ask.
static const long maxBuckets = 1L << 24;
// A bucket fills one 128-byte line pair; align it to a cache line.
static const size_t bucketAlignment = 64;
static const int ageWeight = 256;

// One bucket per side (and the extra one), in use before the first sizing
// and whenever no allocation at all succeeds: the table is never empty.
static TransEntry fallbackTable[2][2 * bucketEntries];
TransEntry* transTable[2] = {fallbackTable[0], fallbackTable[1]};
// Size of the tables actually in use; the shared settings may be changed
// by a command before the next resize, so indexing never relies on them.
static long allocatedBuckets = 1;
static unsigned long allocatedMask = 0;

// First entry of the bucket of a key in one side table.
static inline TransEntry* bucketOf(Side side, HashKey key) {
  return transTable[side] + ((uint32_t)key & allocatedMask) * bucketEntries;
}

static inline uint8_t depthByte(int depth) {
  return (uint8_t)(depth < 0 ? 0 : depth > 255 ? 255 : depth);
}

// The entry of the position in its bucket, or null.
static inline TransEntry* findEntry(TransEntry* bucket, HashKey key) {
  for (int i = 0; i < bucketEntries; i++)
    if (bucket[i].key == key) return &bucket[i];
  return nullptr;
}

// The entry to overwrite: the oldest, and among equally old the shallowest.
static TransEntry* victimOf(TransEntry* bucket) {
  TransEntry* victim = bucket;
  int worst = -1000000;
  for (int i = 0; i < bucketEntries; i++) {
    int ageGap = searchGeneration - bucket[i].age;
    if (ageGap < 0) ageGap = -ageGap;
    const int value = ageGap * ageWeight - bucket[i].storedDepth;
    if (value > worst) {
      worst = value;
      victim = &bucket[i];
    }
  }
  return victim;
}

// Which fields a store writes.
enum StoreKind { exactStore, lowerStore, upperStore, nullLowerStore };

static void store(StoreKind kind, Side side, int depth, int ply, Move move, int score) {
  const HashKey key = plyStack[ply].hashKey;
  TransEntry* bucket = bucketOf(side, key);
  const uint8_t d = depthByte(depth);
  const bool writesMove = kind == exactStore || kind == lowerStore;
  const bool writesLower = kind != upperStore;
  const bool writesUpper = kind == exactStore || kind == upperStore;
  TransEntry* e = findEntry(bucket, key);
  if (e) {
    e->age = (uint8_t)searchGeneration;
    if (d > e->storedDepth) e->storedDepth = d;
    if (writesMove && d >= e->moveDepth) {
      e->move = move;
      e->moveDepth = d;
    }
    if (writesLower && d >= e->lowerDepth) {
      e->lowerBound = score;
      e->lowerDepth = d;
    }
    if (writesUpper && d >= e->upperDepth) {
      e->upperBound = score;
      e->upperDepth = d;
    }
    return;
  }
  e = victimOf(bucket);
  e->key = key;
  e->age = (uint8_t)searchGeneration;
  e->storedDepth = d;
  e->move = writesMove ? move : 0;
  e->moveDepth = writesMove ? d : 0;
  e->lowerBound = writesLower ? score : 0;
  e->lowerDepth = writesLower ? d : 0;
  e->upperBound = writesUpper ? score : 0;
  e->upperDepth = writesUpper ? d : 0;
}

void prefetchTransTable(Side side, HashKey key) {
  const TransEntry* bucket = bucketOf(side, key);
  __builtin_prefetch(bucket);
  __builtin_prefetch(bucket + 2);
}

int probeTransTable(Side side, int depth, int ply, int alpha, int beta) {
  PlyState& ps = plyStack[ply];
  TransEntry* e = findEntry(bucketOf(side, ps.hashKey), ps.hashKey);
  if (!e) return noTransCutoff;
  e->age = (uint8_t)searchGeneration;
  ps.hashMove = e->move;
  int lower = -infinityScore;
  if (e->lowerDepth >= depth) {
    lower = e->lowerBound;
    if (lower >= beta) return lower;
  }
  int upper = infinityScore;
  if (e->upperDepth >= depth) {
    upper = e->upperBound;
    if (upper <= alpha) return upper;
  }
  return lower == upper ? upper : noTransCutoff;
}

void storeExact(Side side, int depth, int ply, Move move, int score) {
  store(exactStore, side, depth, ply, move, score);
}
void storeLower(Side side, int depth, int ply, Move move, int score) {
  store(lowerStore, side, depth, ply, move, score);
}
void storeUpper(Side side, int depth, int ply, int score) { store(upperStore, side, depth, ply, 0, score); }
void storeNullLower(Side side, int depth, int ply, int score) {
  store(nullLowerStore, side, depth, ply, 0, score);
}

static void releaseTables() {
  for (int side = 0; side < 2; side++) {
    if (transTable[side] != fallbackTable[side]) free(transTable[side]);
    transTable[side] = nullptr;
  }
}

// Both side tables of the given size, or false with nothing allocated.
static bool allocateTables(long buckets) {
  const size_t bytes = (size_t)(buckets + 1) * bucketEntries * sizeof(TransEntry);
  TransEntry* whiteTable = (TransEntry*)aligned_alloc(bucketAlignment, bytes);
  TransEntry* blackTable = whiteTable ? (TransEntry*)aligned_alloc(bucketAlignment, bytes) : nullptr;
  if (!blackTable) {
    free(whiteTable);
    return false;
  }
  transTable[0] = whiteTable;
  transTable[1] = blackTable;
  allocatedBuckets = buckets;
  allocatedMask = (unsigned long)(buckets - 1);
  return true;
}

// A failed allocation falls back to halved sizes, down to a single bucket,
// and at last to a static one-bucket table: the search never meets an empty table.
void resizeTransTable() {
  long buckets = transTableBuckets;
  if (buckets < 1) buckets = 1;
  if (buckets > maxBuckets) buckets = maxBuckets;
  releaseTables();
  bool done = false;
  for (long b = buckets; b >= 1 && !done; b /= 2) done = allocateTables(b);
  if (!done) {
    transTable[0] = fallbackTable[0];
    transTable[1] = fallbackTable[1];
    allocatedBuckets = 1;
    allocatedMask = 0;
  }
  transTableBuckets = allocatedBuckets;
  transTableMask = (long)allocatedMask;
  clearTransTable();
}

void clearTransTable() {
  const size_t bytes = (size_t)(allocatedBuckets + 1) * bucketEntries * sizeof(TransEntry);
  memset(transTable[0], 0, bytes);
  memset(transTable[1], 0, bytes);
  clearPawnHash();
}
