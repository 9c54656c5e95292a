// The endgame classes: the materials the tables exist for, their files and
// the size of each file, in table order. The loader, the probe and the table
// generator all read them from here.
#pragma once

#include <cstddef>
#include <string>

#include "egtb/tables.h"

// How the files of a class are read: distance bytes, win bits of the strong
// side only, or win bits of both sides.
enum TableKind { distanceTable, strongWinsTable, bothWinsTable };

// One class: its name, the materials of its file pairs, its files and sizes.
struct EndgameClass {
  const char* name;        // "KQK", "KPKRAB", ...
  const char* strong[2];   // letters of the side whose wins file pair p holds ("KP")
  const char* weak[2];     // letters of the other side of file pair p ("KR")
  const char* files[4];    // strong-to-move and weak-to-move files of each pair
  int fileCount;           // 2 or 4: one or two file pairs
  int pawnHalf;            // pawn slots held: 0 all, 1 slots 0..11 ("AB"), 2 slots 12..23 ("CD")
  TableKind kind;
  size_t bytes;            // size of each file
};

// The 21 classes in table order: [class].
extern const EndgameClass endgameClasses[endgameClassCount];

// Number of the class with the given name, -1 when there is none.
int endgameClassNumber(const std::string& name);
// Number of the class one of whose file pairs holds the wins of the strong
// letters against the weak ones (the "AB" class of a class split by pawn
// slots), with that pair's number 0 or 1 in pair; -1 when there is none.
int endgameClassOf(const std::string& strong, const std::string& weak, int& pair);
