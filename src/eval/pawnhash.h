// The pawn hash table's storage.
#pragma once

// Reallocates the pawn hash table, cleared, to pawnHashEntries entries.
void resizePawnHash();
// Empties every entry of the pawn hash table.
void clearPawnHash();
