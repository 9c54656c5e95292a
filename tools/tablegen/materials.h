// The generator's registry of materials: every material being solved with its
// results, looked up by letters or by the codes of its sides, and the index
// scheme that maps its positions to boards and back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "egtb/classes.h"
#include "tablegen/tableboard.h"

// A material: a strong side (white on decoded boards) and a weak side.
struct Material {
  std::string strong, weak;      // letters, "KP" and "KR" for KPKR
  std::vector<int> strongKinds;  // the strong side's men after the king, in list order
  int weakKind = 0;              // the weak side's man, 0 when none
  bool pawns = false;
  bool distance = false;         // exact distances (three men)
  bool symmetric = false;
  long size = 0;
  bool solved = false;
  // Strong side wins: [0] strong to move, [1] weak to move; one bit per index.
  std::vector<uint64_t> won[2];
  // Index is a legal position: [side to move as above].
  std::vector<uint64_t> legal[2];
  // Distance bytes of the three-man materials: [0] ".ftw", [1] ".ftb".
  std::vector<uint8_t> bytes[2];
  // Longest win in moves: to mate for the three-man materials, to mate or to a
  // winning capture or promotion for the others.
  int longest = 0;
};

// The indices of a material that the files of a class hold.
struct IndexRange {
  long first;
  long count;
};

// Materials by the codes of their strong and weak sides: [strong][weak].
extern Material* materialByCode[64][64];
// The side with the first code can never mate: [side][other].
extern bool noWinByCode[64][64];

// Fills the registry's fixed tables; does nothing after the first call.
void prepareMaterials();
// Code of the men after the king of one colour on a board (63 for more than two).
int sideCode(const TableBoard& b, Side c);
// Bit i of a bit vector.
bool bitOf(const std::vector<uint64_t>& v, long i);
// Sets bit i of a bit vector.
void setBit(std::vector<uint64_t>& v, long i);
// The registered material of these letters, null when there is none.
Material* findMaterial(const std::string& strong, const std::string& weak);
// The material of these letters, registered on first need.
Material& addMaterial(const std::string& strong, const std::string& weak);
// Whether a side with these letters can never mate the other.
bool cannotWin(const std::string& side, const std::string& other);
// The indices of m that the files of class c hold.
IndexRange classIndices(const EndgameClass& c, const Material& m);
// The board of an index with the strong side white; false when the men clash.
bool decode(const Material& m, long index, Side toMove, TableBoard& b);
// Index of a board in a material with the given colour as the strong side.
long boardIndex(const Material& m, const TableBoard& b, Side strongColour);
