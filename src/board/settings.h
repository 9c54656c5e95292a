// Engine-wide state written by the command layer and read by the search, the
// evaluation and the endgame tables.
#pragma once

#include <string>

extern bool uciMode;            // "uci" was received
extern bool xboardMode;         // "xboard" was received
extern bool showThinking;       // print thinking lines (xboard post / nopost)

// Depth limit of the searches: written by the protocol commands, read by the search.
extern bool depthLimited;
extern int depthLimit;

extern int rootScore;           // score of the last root search, 0 for a book move
extern bool mateFound;          // the last search found a mate in one
extern int searchGeneration;    // age stamp of the transposition table, 0..100

extern std::string egtbPath;          // folder prefix of the table files, "\" = none
extern bool distanceTablesPresent;    // the KQK and KRK distance files were found

// Table sizes: buckets per side table and pawn hash entries, with their masks.
extern long transTableBuckets;
extern long transTableMask;
extern long pawnHashEntries;
extern long pawnHashMask;
