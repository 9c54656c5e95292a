#include "eval/pawnhash.h"

#include <new>

#include "eval/evalstate.h"

long pawnHashEntries = defaultPawnHashEntries;
long pawnHashMask = defaultPawnHashEntries - 1;

// Largest table allocated, in entries (far above any configured size; a
// larger request is cut down to it rather than paged in whole).
static const long maxPawnHashEntries = 1L << 26;

// Largest power of two not above n (n >= 1).
static long powerOfTwoBelow(long n) {
  long p = 1;
  while (p <= n / 2) p *= 2;
  return p;
}

void releasePawnHash(EvalState& e) {
  if (e.pawnHash != &e.singleEntry) delete[] e.pawnHash;
  e.pawnHash = &e.singleEntry;
  e.pawnHashAllocated = 1;
  e.pawnHashIndexMask = 0;
}

void resizePawnHash(EvalState& e) {
  releasePawnHash(e);
  // Entry numbers are key AND (count - 1), so any count from 1 up keeps them
  // inside the table.
  long count = pawnHashEntries;
  if (count < 1) count = 1;
  if (count > maxPawnHashEntries) count = maxPawnHashEntries;
  // When the memory is not there, fall back to smaller powers of two; the
  // single entry stands in when not even one entry can be had.
  for (;;) {
    PawnHashEntry* table = new (std::nothrow) PawnHashEntry[count];
    if (table) {
      e.pawnHash = table;
      e.pawnHashAllocated = count;
      break;
    }
    if (count == 1) break;
    count = powerOfTwoBelow(count - 1);
  }
  pawnHashEntries = e.pawnHashAllocated;
  pawnHashMask = pawnHashEntries - 1;
  e.pawnHashIndexMask = (uint32_t)pawnHashMask;
  clearPawnHash(e);
}

void clearPawnHash(EvalState& e) {
  for (long i = 0; i < e.pawnHashAllocated; i++) {
    PawnHashEntry& entry = e.pawnHash[i];
    entry.key = 0;
    entry.mg = entry.eg = 0;
    entry.whitePassed = entry.blackPassed = 0;
    entry.whiteShelterPacked = entry.blackShelterPacked = 0;
  }
}
