// Distance tables on disk: the probe of the root search and the start-up
// presence test. Every probe opens the file, reads one byte and closes it.
#include "board/bitops.h"
#include "egtb/tablefiles.h"
#include "egtb/tables.h"


// Bytes a distance file must hold, by number of men and pawns; 0 = no table shape.
static long long expectedDistanceSize(const std::string& name) {
  bool pawns = name.find('P') != std::string::npos;
  size_t men = name.size();
  if (men < 3) return 0;
  if (men == 3) return pawns ? 24LL * allKingPairs : pawnlessKingPairs * 64LL;
  return pawns ? 24LL * allKingPairs * 64 : pawnlessKingPairs * 4096LL;
}

// Reads the distance byte of a position from name + ".FTW" (strong side to
// move) or name + ".FTB": -1 when the
// pair of files is missing, the size is wrong or the position has no index.
static int readDistanceByte(const PieceList& strong, const PieceList& weak, bool strongIsBlack,
                            bool strongToMove) {
  std::string name = pieceLetters(strong) + pieceLetters(weak);
  std::string wtm = findTableFile(name + ".FTW"), btm = findTableFile(name + ".FTB");
  if (wtm.empty() || btm.empty()) return -1;
  bool pawns = name.find('P') != std::string::npos;
  int index = pawns ? pawnIndex(strong, weak, strongIsBlack) : pawnlessIndex(strong, weak);
  if (index == noIndex) return -1;
  const std::string& path = strongToMove ? wtm : btm;
  long long size = tableFileSize(path);
  if (size != expectedDistanceSize(name) || index >= size) return -1;
  return readTableByte(path, index);
}

int probeDistanceTableAtRoot(const Position& p, Side side) {
  // 1. Piece lists.
  Side other = side ^ 1;
  PieceList mover, opponent;
  buildPieceList(p, side, mover);
  buildPieceList(p, other, opponent);
  if (popCount(p.occupied) > 4) return noDistance;
  int c = noDistance;
  // 2. The mover as the strong side: its win or a draw.
  int b = readDistanceByte(mover, opponent, side == black, true);
  if (b >= 0) {
    if (b == drawDistanceA || b == drawDistanceB) b = 0;
    c = b <= longestDistance ? b : noDistance;
    if (c != 0) return c;
  }
  // 3. The other side as the strong side: the mover's loss or a draw.
  b = readDistanceByte(opponent, mover, other == black, false);
  if (b < 0) return c;
  if (b == 0 || b == drawDistanceA || b == drawDistanceB) return 0;
  if ((b >= 1 && b <= longestDistance) || b == matedDistance) return -b;
  return c;
}

bool testDistanceTables() {
  static const char* const names[4] = {"kqk.ftw", "kqk.ftb", "krk.ftw", "krk.ftb"};
  for (const char* name : names)
    if (findTableFile(name).empty()) return false;
  return true;
}
