#include "eval/pawnhash.h"

#include <new>

#include "board/settings.h"

// Until the first resize the table is this single entry.
static PawnHashEntry initialEntry;

PawnHashEntry* pawnHashTable = &initialEntry;
uint32_t pawnHashIndexMask = 0;

// Entries behind pawnHashTable.
static long allocatedEntries = 1;
// Largest table allocated, in entries (far above any configured size; a
// larger request is cut down to it rather than paged in whole).
static const long maxPawnHashEntries = 1L << 26;

// Largest power of two not above n (n >= 1).
static long powerOfTwoBelow(long n) {
  long p = 1;
  while (p <= n / 2) p *= 2;
  return p;
}

void resizePawnHash() {
  if (pawnHashTable != &initialEntry) delete[] pawnHashTable;
  pawnHashTable = &initialEntry;
  allocatedEntries = 1;

  // Entry numbers are key AND (count - 1), so any count from 1 up keeps them
  // inside the table.
  long count = pawnHashEntries;
  if (count < 1) count = 1;
  if (count > maxPawnHashEntries) count = maxPawnHashEntries;
  // When the memory is not there, fall back to smaller powers of two; the
  // static entry stands in when not even one entry can be had.
  for (;;) {
    PawnHashEntry* table = new (std::nothrow) PawnHashEntry[count];
    if (table) {
      pawnHashTable = table;
      allocatedEntries = count;
      break;
    }
    if (count == 1) break;
    count = powerOfTwoBelow(count - 1);
  }
  pawnHashEntries = allocatedEntries;
  pawnHashMask = pawnHashEntries - 1;
  pawnHashIndexMask = (uint32_t)pawnHashMask;
  clearPawnHash();
}

void clearPawnHash() {
  for (long i = 0; i < allocatedEntries; i++) {
    PawnHashEntry& e = pawnHashTable[i];
    e.key = 0;
    e.mg = e.eg = 0;
    e.whitePassed = e.blackPassed = 0;
    e.whiteShelterPacked = e.blackShelterPacked = 0;
  }
}
