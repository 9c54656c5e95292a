#include "tablegen/materials.h"

#include <map>
#include <utility>

// Sizes of the index schemes, and the positions of the pawn slots 0..11.
static const long pawnlessThreeSize = pawnlessKingPairs * 64L;
static const long pawnlessFourSize = pawnlessKingPairs * 4096L;
static const long pawnThreeSize = 24L * allKingPairs;
static const long pawnFourSize = 24L * allKingPairs * 64;
static const long halfPawnPositions = 12L * allKingPairs * 64;

static std::map<std::string, Material> materials;

// Code of one side's men after the king: the first two kinds in list order.
static int codeOfKinds(const int* kinds, int n) {
  if (n > 2) return 63;
  int a = n > 0 ? kinds[0] : 0, b = n > 1 ? kinds[1] : 0;
  if (n > 1 && kindOrder(b) < kindOrder(a)) std::swap(a, b);
  return a * 8 + b;
}

int sideCode(const TableBoard& b, Side c) {
  int kinds[3], n = 0;
  for (int i = 2; i < b.n; i++)
    if (b.colour[i] == c && n < 3) kinds[n++] = b.type[i];
  return codeOfKinds(kinds, n);
}

static int lettersCode(const std::string& letters) {
  const std::vector<int> kinds = kindsOfLetters(letters);
  return codeOfKinds(kinds.data(), (int)kinds.size());
}

Material* materialByCode[64][64];
bool noWinByCode[64][64];

bool bitOf(const std::vector<uint64_t>& v, long i) { return (v[i >> 6] >> (i & 63)) & 1; }
void setBit(std::vector<uint64_t>& v, long i) { v[i >> 6] |= 1ull << (i & 63); }

Material* findMaterial(const std::string& strong, const std::string& weak) {
  auto it = materials.find(strong + weak);
  if (it == materials.end() || it->second.strong != strong) return nullptr;
  return &it->second;
}

Material& addMaterial(const std::string& strong, const std::string& weak) {
  Material& m = materials[strong + weak];
  if (!m.strong.empty()) return m;
  m.strong = strong;
  m.weak = weak;
  m.strongKinds = kindsOfLetters(strong);
  m.weakKind = weak.size() > 1 ? letterKind(weak[1]) : 0;
  m.pawns = (strong + weak).find('P') != std::string::npos;
  m.distance = strong.size() + weak.size() == 3;
  m.symmetric = strong == weak;
  materialByCode[lettersCode(strong)][lettersCode(weak)] = &m;
  int men = (int)(strong.size() + weak.size());
  m.size = m.pawns ? (men == 3 ? pawnThreeSize : pawnFourSize) : (men == 3 ? pawnlessThreeSize : pawnlessFourSize);
  return m;
}

bool cannotWin(const std::string& side, const std::string& other) {
  if (side == "K") return true;
  return other == "K" && (side == "KB" || side == "KN");
}

// Square of a pawn slot.
static Square slotSquare(int slot) { return 8 * (slot % 6 + 1) + slot / 6; }

// Inverse tables of the king-pair numbers: [number - 1] -> squares.
static Square pawnlessPairStrong[pawnlessKingPairs], pawnlessPairWeak[pawnlessKingPairs];
static Square allPairStrong[allKingPairs], allPairWeak[allKingPairs];

static void initPairInverses() {
  for (Square a = 0; a < 64; a++)
    for (Square b = 0; b < 64; b++) {
      if (int k = kingPairPawnless[a][b]) pawnlessPairStrong[k - 1] = a, pawnlessPairWeak[k - 1] = b;
      if (int k = kingPairAll[a][b]) allPairStrong[k - 1] = a, allPairWeak[k - 1] = b;
    }
}

static bool tablesReady = false;

void prepareMaterials() {
  if (tablesReady) return;
  tablesReady = true;
  initPairInverses();
  for (int other = 0; other < 64; other++) noWinByCode[0][other] = true;
  noWinByCode[lettersCode("KB")][0] = noWinByCode[lettersCode("KN")][0] = true;
}

IndexRange classIndices(const EndgameClass& c, const Material& m) {
  IndexRange r;
  r.first = c.pawnHalf == 2 ? halfPawnPositions : 0;
  r.count = c.pawnHalf == 0 ? m.size : halfPawnPositions;
  return r;
}

bool decode(const Material& m, long index, Side toMove, TableBoard& b) {
  b.n = 2;
  b.type[0] = b.type[1] = king;
  b.colour[0] = white;
  b.colour[1] = black;
  b.toMove = toMove;
  b.epSquare = noSquare;
  if (!m.pawns) {
    long perPair = m.size / pawnlessKingPairs;
    int kk = (int)(index / perPair);
    long rest = index % perPair;
    b.sq[0] = pawnlessPairStrong[kk];
    b.sq[1] = pawnlessPairWeak[kk];
    if (perPair == 64) {
      addMan(b, m.strongKinds[0], white, (Square)rest);
    } else {
      addMan(b, m.strongKinds[0], white, (Square)(rest / 64));
      if (m.weakKind) addMan(b, m.weakKind, black, (Square)(rest % 64));
      else addMan(b, m.strongKinds[1], white, (Square)(rest % 64));
    }
  } else if (m.size == pawnThreeSize) {
    int slot = (int)(index / allKingPairs), kp = (int)(index % allKingPairs);
    b.sq[0] = allPairStrong[kp];
    b.sq[1] = allPairWeak[kp];
    addMan(b, pawn, white, slotSquare(slot));
  } else {
    int slot = (int)(index / (allKingPairs * 64L));
    long rest = index % (allKingPairs * 64L);
    int kp = (int)(rest / 64);
    Square x = (Square)(rest % 64);
    b.sq[0] = allPairStrong[kp];
    b.sq[1] = allPairWeak[kp];
    if (m.strongKinds[0] == pawn) {
      addMan(b, pawn, white, slotSquare(slot));
      addMan(b, m.weakKind, black, x);
    } else {
      addMan(b, m.strongKinds[0], white, x);
      addMan(b, pawn, black, slotSquare(slot));
    }
  }
  for (int i = 0; i < b.n; i++)
    for (int j = i + 1; j < b.n; j++)
      if (b.sq[i] == b.sq[j]) return false;
  for (int i = 2; i < b.n; i++)
    if (b.type[i] == pawn && ((b.sq[i] >> 3) == 0 || (b.sq[i] >> 3) == 7)) return false;
  return true;
}

long boardIndex(const Material& m, const TableBoard& b, Side strongColour) {
  PieceList s, w;
  boardList(b, strongColour, s);
  boardList(b, strongColour ^ 1, w);
  return m.pawns ? pawnIndex(s, w, strongColour == black) : pawnlessIndex(s, w);
}
