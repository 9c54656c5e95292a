// The transposition table: two side tables of four-entry buckets, shared by
// every search thread without locks.
#pragma once

#include <atomic>

#include "board/board.h"
#include "board/types.h"
#include "search/scores.h"

// Buckets per side table for each megabyte of the whole table: two side
// tables of four 32-byte entries a bucket.
const long transTableBucketsPerMegabyte = 4096;
// Megabytes of a new engine's table (the Hash option's default), and the
// most the option takes (32 TB, as strong engines offer).
const int defaultHashMegabytes = 32;
const int maxHashMegabytes = 33554432;
// Buckets per side table of a new engine.
const long defaultTransTableBuckets = defaultHashMegabytes * transTableBucketsPerMegabyte;
// Buckets per side table asked for (UCI Hash, kalvo.cfg) and its mask; the
// resize takes them down to what could be allocated.
extern long transTableBuckets;
extern long transTableMask;
// Age stamp of the entries of the current search, 0..maxSearchGeneration,
// raised before each search of a game move.
extern int searchGeneration;
// The age stamp wraps from this value to 0.
const int maxSearchGeneration = 100;

const int bucketEntries = 4;

// One remembered position, 32 bytes in four 64-bit words that threads read
// and write one at a time (relaxed atomics: plain loads and stores):
//   check  the key XOR data XOR bounds: an entry torn by two threads writing
//          at once fails the check and reads as another position's
//   data   move (bits 0-31) | storedDepth | lowerDepth | moveDepth | upperDepth (8 bits each)
//   bounds lowerBound (bits 0-15) | upperBound (bits 16-31) | static evaluation
//          (bits 32-47), two's complement, | bit 48 set when the evaluation is there
//          | bit 49 set when the lower bound is the score of the entry's move
//   age    searchGeneration at the last store or probe hit (a replacement hint only)
// Depth bytes hold the depth plus one, so that the quiescence search (depth
// 0) stores at 1; 0 means no such bound. An all-zero entry is empty.
struct TransEntry {
  std::atomic<uint64_t> check;
  std::atomic<uint64_t> data;
  std::atomic<uint64_t> bounds;
  std::atomic<uint64_t> age;
};
static_assert(sizeof(TransEntry) == 32, "a transposition entry is one 32-byte unit");

// The side tables, transTableBuckets + 1 buckets each: [side][bucket * 4 + entry].
extern TransEntry* transTable[2];

// What an entry says about its position; depths are -1 where there is no
// such bound (or move).
struct TransFields {
  Move move;
  int storedDepth, lowerDepth, moveDepth, upperDepth;
  int lowerBound, upperBound;
  int staticEval;   // noEvaluation when none was stored
  bool lowerByMove; // the lower bound is what the entry's move scored (not a null move's)
  uint8_t age;
};

// The fields stored for a key in one side table, without touching the entry;
// false when the key is not there (or its entry is torn).
bool lookUpTransEntry(Side side, HashKey key, TransFields& fields);
// Starts loading the bucket of a key into the cache ahead of its probe.
void prefetchTransTable(Side side, HashKey key);
// Looks the position of record ply up and returns a score that ends the
// node, or noTransCutoff; when asked, gives the stored static evaluation (or
// noEvaluation) and, on a hit, the stored move in transMove (left alone on a
// miss). Depth 0 is the quiescence search's.
int probeTransTable(const Board& b, Side side, int depth, int ply, int alpha, int beta, int* staticEval = nullptr,
                    Move* transMove = nullptr);
// A node whose best score lies inside its window. Every store keeps the
// node's full static evaluation when one is given.
void storeExact(const Board& b, Side side, int depth, int ply, Move move, int score, int staticEval = noEvaluation);
// A node cut off by move.
void storeLower(const Board& b, Side side, int depth, int ply, Move move, int score, int staticEval = noEvaluation);
// A node where no move raised alpha.
void storeUpper(const Board& b, Side side, int depth, int ply, int score, int staticEval = noEvaluation);
// A node cut off by the null move, its verification or its static evaluation.
void storeNullLower(const Board& b, Side side, int depth, int ply, int score, int staticEval = noEvaluation);
// Reallocates both side tables, empty, to transTableBuckets (or the
// largest half of it that can be had).
void resizeTransTable();
// Replaces both side tables by empty ones of the given buckets per side (at
// the size they have, empties them); false, with the tables as they were,
// when the system cannot give that much memory without swapping.
bool replaceTransTable(long buckets);
// Empties both side tables, with several threads; a table that no store has
// touched since it was made or emptied is left as it is.
void clearTransTable();
// Gives the tables' pages back to the system with several threads, leaving
// them empty: an exit then has little left to free (a second or more for
// tables of gigabytes, when the system frees them alone).
void dropTransTablePages();
// Ages every entry as if stored many searches ago, so that they are the
// first replaced: what a new game does in place of a clear.
void ageTransTable();
// Per mille of the entries of the table's first buckets (a sample of 1000)
// that the current search generation stored or found: how full the table
// is of this search's positions.
int transTableHashFull();
