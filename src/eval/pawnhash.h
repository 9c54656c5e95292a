// The pawn hash table's storage.
#pragma once

#include <cstdint>

// One cached pawn structure.
struct PawnHashEntry {
  uint32_t key;                  // full pawn key of the position
  int16_t mg;                    // pawn-structure middlegame score, white's view
  int16_t eg;                    // pawn-structure endgame score, white's view
  uint8_t whitePassed;           // files holding a white passed pawn, bit 0 = file a
  uint8_t blackPassed;           // the same for black
  uint32_t whiteShelterPacked;   // shelter bytes: kingside, queenside, e-file, d-file from bit 0
  uint32_t blackShelterPacked;
};

// The table: [key & pawnHashIndexMask]; never empty.
extern PawnHashEntry* pawnHashTable;
// Entry-number mask of the allocated table (pawnHashMask once allocated).
extern uint32_t pawnHashIndexMask;

// Reallocates the pawn hash table, cleared, to pawnHashEntries entries.
void resizePawnHash();
// Empties every entry of the pawn hash table.
void clearPawnHash();
