// The pawn hash table's storage; each search thread has its own table.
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

struct EvalState;

// Pawn hash entries for each unit of the Phash option.
const long pawnHashEntriesPerUnit = 65536;
// Units of a new engine's pawn hash (the Phash option's default).
const int defaultPawnHashUnits = 4;
// Pawn hash entries of a new engine.
const long defaultPawnHashEntries = defaultPawnHashUnits * pawnHashEntriesPerUnit;
// Pawn hash entries asked for (UCI Phash, kalvo.cfg) and their mask; each
// resize takes them down to what could be allocated.
extern long pawnHashEntries;
extern long pawnHashMask;

// Reallocates a state's pawn hash table, cleared, to pawnHashEntries entries.
void resizePawnHash(EvalState& e);
// Empties every entry of a state's pawn hash table.
void clearPawnHash(EvalState& e);
// Gives the table back, leaving the single entry.
void releasePawnHash(EvalState& e);
