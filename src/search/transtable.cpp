#include "search/transtable.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "board/plystate.h"
#include "search/scores.h"

long transTableBuckets = defaultTransTableBuckets;
long transTableMask = defaultTransTableBuckets - 1;
int searchGeneration = 0;

// Buckets per side table are kept within this, whatever the settings ask.
static const long maxBuckets = 1L << 32;
static const int ageWeight = 256;
// A new game without a clear ages the entries by this many searches.
static const int newGameAgeStep = 25;
// The table's fill is sampled from this many buckets at its start, half of
// them in each side table.
static const long hashFullSampleBuckets = 1000;
// Zeroing and releasing are split between threads, one for each this many
// bytes of table, at most maxZeroingThreads and the machine's hardware threads.
static const size_t bytesPerZeroingThread = 64u << 20;
static const unsigned maxZeroingThreads = 16;
// The size of a huge page on Linux: a side table of at least this size is
// mapped in whole ones from a boundary of one and marked for them, which
// spares the search most of its TLB misses on a large table.
static const size_t hugePageBytes = 2u << 20;

// One bucket per side (and the extra one), in use before the first sizing
// and whenever no allocation at all succeeds: the table is never empty.
static TransEntry fallbackTable[2][2 * bucketEntries];
TransEntry* transTable[2] = {fallbackTable[0], fallbackTable[1]};
// Size of the tables actually in use; the shared settings may be changed
// by a command before the next resize, so indexing never relies on them.
static long allocatedBuckets = 1;
static unsigned long allocatedMask = 0;
// True while no entry has been written since the tables were made or
// cleared: a clear then has nothing to do. Written by store, once per clear.
static std::atomic<bool> tablesEmpty{true};

// First entry of the bucket of a key in one side table.
static inline TransEntry* bucketOf(Side side, HashKey key) {
  return transTable[side] + ((uint32_t)key & allocatedMask) * bucketEntries;
}

// The byte of a depth: the depth plus one, within 1..255.
static inline uint8_t depthByte(int depth) {
  return (uint8_t)(depth < 0 ? 1 : depth > 254 ? 255 : depth + 1);
}

static const uint64_t evalPresent = 1ULL << 48;
static const uint64_t lowerByMoveFlag = 1ULL << 49;

static inline uint64_t packData(Move move, uint8_t stored, uint8_t lower, uint8_t moveDepth, uint8_t upper) {
  return (uint64_t)move | (uint64_t)stored << 32 | (uint64_t)lower << 40 | (uint64_t)moveDepth << 48 |
         (uint64_t)upper << 56;
}

static inline uint64_t packBounds(int lower, int upper, int staticEval, bool lowerByMove) {
  uint64_t w = (uint64_t)(uint16_t)(int16_t)lower | (uint64_t)(uint16_t)(int16_t)upper << 16;
  if (staticEval != noEvaluation) w |= (uint64_t)(uint16_t)(int16_t)staticEval << 32 | evalPresent;
  if (lowerByMove) w |= lowerByMoveFlag;
  return w;
}

static inline TransFields unpack(uint64_t data, uint64_t bounds) {
  TransFields f;
  f.move = (Move)data;
  f.storedDepth = (int)(uint8_t)(data >> 32) - 1;
  f.lowerDepth = (int)(uint8_t)(data >> 40) - 1;
  f.moveDepth = (int)(uint8_t)(data >> 48) - 1;
  f.upperDepth = (int)(uint8_t)(data >> 56) - 1;
  f.lowerBound = (int16_t)(uint16_t)bounds;
  f.upperBound = (int16_t)(uint16_t)(bounds >> 16);
  f.staticEval = (bounds & evalPresent) ? (int16_t)(uint16_t)(bounds >> 32) : noEvaluation;
  f.lowerByMove = (bounds & lowerByMoveFlag) != 0;
  f.age = 0;
  return f;
}

static inline void writeEntry(TransEntry& e, HashKey key, const TransFields& f) {
  const uint64_t data = packData(f.move, depthByte(f.storedDepth), (uint8_t)(f.lowerDepth + 1),
                                 (uint8_t)(f.moveDepth + 1), (uint8_t)(f.upperDepth + 1));
  const uint64_t bounds = packBounds(f.lowerBound, f.upperBound, f.staticEval, f.lowerByMove);
  e.check.store(key ^ data ^ bounds, std::memory_order_relaxed);
  e.data.store(data, std::memory_order_relaxed);
  e.bounds.store(bounds, std::memory_order_relaxed);
  e.age.store((uint64_t)(uint8_t)searchGeneration, std::memory_order_relaxed);
}

// The entry of the position in its bucket with its fields, or null.
static inline TransEntry* findEntry(TransEntry* bucket, HashKey key, TransFields& fields) {
  for (int i = 0; i < bucketEntries; i++) {
    const uint64_t data = bucket[i].data.load(std::memory_order_relaxed);
    const uint64_t bounds = bucket[i].bounds.load(std::memory_order_relaxed);
    if ((bucket[i].check.load(std::memory_order_relaxed) ^ data ^ bounds) == key) {
      fields = unpack(data, bounds);
      return &bucket[i];
    }
  }
  return nullptr;
}

// The entry to overwrite: the oldest, and among equally old the shallowest.
static TransEntry* victimOf(TransEntry* bucket) {
  TransEntry* victim = bucket;
  int worst = -1000000;
  for (int i = 0; i < bucketEntries; i++) {
    int ageGap = searchGeneration - (int)(uint8_t)bucket[i].age.load(std::memory_order_relaxed);
    if (ageGap < 0) ageGap = -ageGap;
    const int storedDepth = (uint8_t)(bucket[i].data.load(std::memory_order_relaxed) >> 32);
    const int value = ageGap * ageWeight - storedDepth;
    if (value > worst) {
      worst = value;
      victim = &bucket[i];
    }
  }
  return victim;
}

// Which fields a store writes.
enum StoreKind { exactStore, lowerStore, upperStore, nullLowerStore };

static void store(StoreKind kind, const Board& b, Side side, int depth, int ply, Move move, int score,
                  int staticEval) {
  score = scoreToTrans(score, ply);
  // Read by every store, written once per clear: the line stays shared.
  if (tablesEmpty.load(std::memory_order_relaxed)) tablesEmpty.store(false, std::memory_order_relaxed);
  const HashKey key = b.plyStack[ply].hashKey;
  TransEntry* bucket = bucketOf(side, key);
  // Depths as stored: within 0..254.
  const int d = depthByte(depth) - 1;
  const bool writesMove = kind == exactStore || kind == lowerStore;
  const bool writesLower = kind != upperStore;
  const bool writesUpper = kind == exactStore || kind == upperStore;
  TransFields f;
  TransEntry* e = findEntry(bucket, key, f);
  if (e) {
    if (d > f.storedDepth) f.storedDepth = d;
    if (writesMove && d >= f.moveDepth) {
      f.move = move;
      f.moveDepth = d;
    }
    if (writesLower && d >= f.lowerDepth) {
      f.lowerBound = score;
      f.lowerDepth = d;
      f.lowerByMove = writesMove && move != 0 && f.move == move;
    }
    if (writesUpper && d >= f.upperDepth) {
      f.upperBound = score;
      f.upperDepth = d;
    }
    if (staticEval != noEvaluation) f.staticEval = staticEval;
    writeEntry(*e, key, f);
    return;
  }
  e = victimOf(bucket);
  f.storedDepth = d;
  f.move = writesMove ? move : 0;
  f.moveDepth = writesMove ? d : -1;
  f.lowerBound = writesLower ? score : 0;
  f.lowerDepth = writesLower ? d : -1;
  f.lowerByMove = writesMove && move != 0;
  f.upperBound = writesUpper ? score : 0;
  f.upperDepth = writesUpper ? d : -1;
  f.staticEval = staticEval;
  writeEntry(*e, key, f);
}

bool lookUpTransEntry(Side side, HashKey key, TransFields& fields) {
  TransEntry* e = findEntry(bucketOf(side, key), key, fields);
  if (!e) return false;
  fields.age = (uint8_t)e->age.load(std::memory_order_relaxed);
  return true;
}

void prefetchTransTable(Side side, HashKey key) {
  const TransEntry* bucket = bucketOf(side, key);
  __builtin_prefetch(bucket);
  __builtin_prefetch(bucket + 2);
}

int probeTransTable(const Board& b, Side side, int depth, int ply, int alpha, int beta, int* staticEval,
                    Move* transMove) {
  const PlyState& ps = b.plyStack[ply];
  TransFields f;
  TransEntry* e = findEntry(bucketOf(side, ps.hashKey), ps.hashKey, f);
  if (staticEval) *staticEval = e ? f.staticEval : noEvaluation;
  if (!e) return noTransCutoff;
  e->age.store((uint64_t)(uint8_t)searchGeneration, std::memory_order_relaxed);
  if (transMove) *transMove = f.move;
  if (depth < 0) depth = 0;
  int lower = -infinityScore;
  if (f.lowerDepth >= depth) {
    lower = scoreFromTrans(f.lowerBound, ply);
    if (lower >= beta) return lower;
  }
  int upper = infinityScore;
  if (f.upperDepth >= depth) {
    upper = scoreFromTrans(f.upperBound, ply);
    if (upper <= alpha) return upper;
  }
  return lower == upper ? upper : noTransCutoff;
}

void storeExact(const Board& b, Side side, int depth, int ply, Move move, int score, int staticEval) {
  store(exactStore, b, side, depth, ply, move, score, staticEval);
}
void storeLower(const Board& b, Side side, int depth, int ply, Move move, int score, int staticEval) {
  store(lowerStore, b, side, depth, ply, move, score, staticEval);
}
void storeUpper(const Board& b, Side side, int depth, int ply, int score, int staticEval) {
  store(upperStore, b, side, depth, ply, 0, score, staticEval);
}
void storeNullLower(const Board& b, Side side, int depth, int ply, int score, int staticEval) {
  store(nullLowerStore, b, side, depth, ply, 0, score, staticEval);
}

// Bytes of one side table of the given buckets (and the extra bucket).
static size_t sideTableBytes(long buckets) { return (size_t)(buckets + 1) * bucketEntries * sizeof(TransEntry); }

// Whether a side table of the given bytes is mapped in huge pages.
static bool onHugePages(size_t bytes) { return bytes >= hugePageBytes; }

// Bytes mapped for a side table of the given bytes: whole huge pages where
// it is mapped in them.
static size_t mappedBytes(size_t bytes) {
  return onHugePages(bytes) ? (bytes + hugePageBytes - 1) / hugePageBytes * hugePageBytes : bytes;
}

// Runs work over both side tables, each split into the same page-aligned
// shares, one share of each for every thread.
static void splitOverThreads(void (*work)(char* start, size_t bytes)) {
  const size_t bytes = sideTableBytes(allocatedBuckets);
  const unsigned hardware = std::thread::hardware_concurrency();
  size_t threads = 1 + 2 * bytes / bytesPerZeroingThread;
  if (threads > maxZeroingThreads) threads = maxZeroingThreads;
  if (hardware > 0 && threads > hardware) threads = hardware;
  // Shares of whole pages, huge ones where the table has them, so that no
  // page is split between two threads.
  const long page = sysconf(_SC_PAGESIZE);
  const size_t pageBytes = onHugePages(bytes) ? hugePageBytes : page > 0 ? (size_t)page : 4096;
  const size_t shareBytes = (bytes / threads + pageBytes - 1) / pageBytes * pageBytes;
  const auto runShare = [bytes, shareBytes, work](size_t share) {
    const size_t begin = shareBytes * share < bytes ? shareBytes * share : bytes;
    const size_t end = begin + shareBytes < bytes ? begin + shareBytes : bytes;
    for (int side = 0; side < 2; side++)
      if (end > begin) work((char*)transTable[side] + begin, end - begin);
  };
  std::vector<std::thread> helpers;
  for (size_t share = 1; share < threads; share++) helpers.emplace_back(runShare, share);
  runShare(0);
  for (std::thread& helper : helpers) helper.join();
}

static void zeroBytes(char* start, size_t bytes) { memset((void*)start, 0, bytes); }

// The system takes the pages back; they read as zeros when next touched.
static void dropPages(char* start, size_t bytes) { madvise(start, bytes, MADV_DONTNEED); }

// Writes zeros over both side tables with several threads: the clear of a
// used table, and the first touch of a fresh one, so that the system maps
// its pages now and not in the middle of a search.
static void zeroTables() {
  splitOverThreads(zeroBytes);
  tablesEmpty.store(true, std::memory_order_relaxed);
}

// Gives a side table of the given bytes back to the system.
static void unmapSideTable(TransEntry* table, size_t bytes) { munmap(table, mappedBytes(bytes)); }

static void releaseTables() {
  for (int side = 0; side < 2; side++) {
    if (transTable[side] != fallbackTable[side]) unmapSideTable(transTable[side], sideTableBytes(allocatedBuckets));
    transTable[side] = nullptr;
  }
}

// A side table of the given bytes from the system (zeroed, page aligned), or
// null. A table of a huge page or more starts on a huge page's boundary:
// mapped with a huge page to spare, the ends are given back.
static TransEntry* mapSideTable(size_t bytes) {
  const size_t length = mappedBytes(bytes);
  const size_t spare = onHugePages(bytes) ? hugePageBytes : 0;
  void* p = mmap(nullptr, length + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  if (spare == 0) return (TransEntry*)p;
  char* const start = (char*)p;
  char* const aligned = (char*)(((uintptr_t)start + hugePageBytes - 1) & ~(uintptr_t)(hugePageBytes - 1));
  if (aligned > start) munmap(start, aligned - start);
  munmap(aligned + length, start + spare - aligned);
#ifdef MADV_HUGEPAGE
  madvise(aligned, length, MADV_HUGEPAGE);
#endif
  return (TransEntry*)aligned;
}

// Both side tables of the given size, empty and touched, or false with
// nothing allocated.
static bool allocateTables(long buckets) {
  const size_t bytes = sideTableBytes(buckets);
  TransEntry* whiteTable = mapSideTable(bytes);
  TransEntry* blackTable = whiteTable ? mapSideTable(bytes) : nullptr;
  if (!blackTable) {
    if (whiteTable) unmapSideTable(whiteTable, bytes);
    return false;
  }
  transTable[0] = whiteTable;
  transTable[1] = blackTable;
  allocatedBuckets = buckets;
  allocatedMask = (unsigned long)(buckets - 1);
  zeroTables();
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
  // The static table may hold a search's entries; a mapped one is empty.
  if (!done) zeroTables();
}

// Bytes of memory the system can still give without swapping, from
// /proc/meminfo (MemAvailable), else its free pages.
static unsigned long long availableMemory() {
  FILE* f = fopen("/proc/meminfo", "r");
  if (f) {
    char line[128];
    unsigned long long kilobytes = 0;
    bool found = false;
    while (!found && fgets(line, sizeof line, f)) found = sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1;
    fclose(f);
    if (found) return kilobytes * 1024;
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? (unsigned long long)pages * (unsigned long long)pageSize : 0;
}

// Bytes of both side tables of the given buckets per side.
static unsigned long long tableBytes(long buckets) { return 2ULL * sideTableBytes(buckets); }

bool replaceTransTable(long buckets) {
  if (buckets < 1) buckets = 1;
  // The size it has: emptied, not made again.
  if (buckets == allocatedBuckets && transTable[0] != fallbackTable[0]) {
    clearTransTable();
    transTableBuckets = allocatedBuckets;
    transTableMask = (long)allocatedMask;
    return true;
  }
  const unsigned long long held = transTable[0] == fallbackTable[0] ? 0 : tableBytes(allocatedBuckets);
  if (buckets > maxBuckets || tableBytes(buckets) > availableMemory() + held) return false;
  // The new tables are had before the old ones go, so that a failure keeps them.
  TransEntry* const oldTables[2] = {transTable[0], transTable[1]};
  const size_t oldBytes = sideTableBytes(allocatedBuckets);
  if (!allocateTables(buckets)) return false;
  for (int side = 0; side < 2; side++)
    if (oldTables[side] != fallbackTable[side]) unmapSideTable(oldTables[side], oldBytes);
  transTableBuckets = allocatedBuckets;
  transTableMask = (long)allocatedMask;
  return true;
}

void clearTransTable() {
  if (!tablesEmpty.load(std::memory_order_relaxed)) zeroTables();
}

void dropTransTablePages() {
  if (transTable[0] == fallbackTable[0]) return;
  splitOverThreads(dropPages);
  tablesEmpty.store(true, std::memory_order_relaxed);
}

void ageTransTable() {
  searchGeneration = (searchGeneration + newGameAgeStep) % (maxSearchGeneration + 1);
}

int transTableHashFull() {
  const long perSide = allocatedBuckets < hashFullSampleBuckets / 2 ? allocatedBuckets : hashFullSampleBuckets / 2;
  long inUse = 0;
  for (int side = 0; side < 2; side++)
    for (long i = 0; i < perSide * bucketEntries; i++) {
      const TransEntry& e = transTable[side][i];
      if (e.data.load(std::memory_order_relaxed) != 0 &&
          (uint8_t)e.age.load(std::memory_order_relaxed) == (uint8_t)searchGeneration)
        inUse++;
    }
  return (int)(inUse * 1000 / (2 * perSide * bucketEntries));
}
