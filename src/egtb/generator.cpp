// The table generator: builds the endgame table files by retrograde analysis
// and checks files against the probe.
//
// Every position is indexed with the engine's own index functions, so the
// generator and the probe cannot disagree. The three-man classes KQK, KRK and
// KPK get exact distances to mate; every four-man material gets the exact set
// of positions won by its strong side. Captures and promotions lead into
// smaller materials, which are solved first; materials that have no file of
// their own (KBKN, KNKP, ...) are solved in memory because the filed ones
// depend on them.
#include "egtb/generator.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "egtb/classes.h"
#include "egtb/tables.h"

// TableBoard sizes of the index schemes.
static const long pawnlessThreeSize = pawnlessKingPairs * 64L;
static const long pawnlessFourSize = pawnlessKingPairs * 4096L;
static const long pawnThreeSize = 24L * allKingPairs;
static const long pawnFourSize = 24L * allKingPairs * 64;
static const long halfPawnPositions = 12L * allKingPairs * 64;
// Distance bytes: matedDistance and noDistance (egtb/tables.h), and the
// longest distance a byte may hold.
static const int longestDistance = 122;
// Largest number of successors or predecessors of one position.
static const int maxSuccessors = 96;
// Ply count given to the probe when the verifier asks it.
static const int verifyPly = 1;
// Probe scores: above distanceScores a distance class answered, counted from
// mateScore (board/types.h).
static const int distanceScores = 30000;

// Where report lines and progress go; either may be null.
static FILE* reportStream = nullptr;
static FILE* progressStream = nullptr;

static void report(const char* format, ...) {
  if (!reportStream) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(reportStream, format, args);
  va_end(args);
  std::fflush(reportStream);
}

static void showProgress(const char* format, ...) {
  if (!progressStream) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(progressStream, format, args);
  va_end(args);
  std::fflush(progressStream);
}

// ---------------------------------------------------------------------------
// Small boards of up to four men.

// Men: 0 the white king, 1 the black king, then the others.
struct TableBoard {
  int n;
  int type[4];
  Side colour[4];
  Square sq[4];
  Side toMove;
  Square epSquare;   // square a pawn of the side to move may capture en passant, -1 none
};

// Order of the piece kinds in a piece list: queen, rook, bishop, knight, pawn.
static int kindOrder(int type) {
  switch (type) {
    case queen: return 0;
    case rook: return 1;
    case bishop: return 2;
    case knight: return 3;
  }
  return 4;
}
static char kindLetter(int type) { return "?PNBRQK"[type]; }
static int letterKind(char c) {
  switch (c) {
    case 'P': return pawn;
    case 'N': return knight;
    case 'B': return bishop;
    case 'R': return rook;
    case 'Q': return queen;
    case 'K': return king;
  }
  return 0;
}

// Empty-board lines of a bishop, rook or queen.
static Bitboard sliderRays(int type, Square s) {
  if (type == bishop) return bishopRays[s];
  if (type == rook) return rookRays[s];
  return bishopRays[s] | rookRays[s];
}

static Bitboard occupancyOf(const TableBoard& b) {
  Bitboard occ = 0;
  for (int i = 0; i < b.n; i++) occ |= 1ull << b.sq[i];
  return occ;
}

static int manAt(const TableBoard& b, Square s) {
  for (int i = 0; i < b.n; i++)
    if (b.sq[i] == s) return i;
  return -1;
}

// Whether the man can reach or attack t from its square on an occupancy.
static bool manAttacks(int type, Side colour, Square from, Square t, Bitboard occ) {
  Bitboard bit = 1ull << t;
  switch (type) {
    case king: return kingAttacks[from] & bit;
    case knight: return knightAttacks[from] & bit;
    case pawn: return (colour == white ? whitePawnAttacks[from] : blackPawnAttacks[from]) & bit;
    case bishop: return (bishopRays[from] & bit) && !(between[from][t] & occ);
    case rook: return (rookRays[from] & bit) && !(between[from][t] & occ);
    case queen: return ((bishopRays[from] | rookRays[from]) & bit) && !(between[from][t] & occ);
  }
  return false;
}

static bool squareAttacked(const TableBoard& b, Square t, Side by) {
  Bitboard occ = occupancyOf(b);
  for (int i = 0; i < b.n; i++)
    if (b.colour[i] == by && manAttacks(b.type[i], by, b.sq[i], t, occ)) return true;
  return false;
}

static bool inCheck(const TableBoard& b, Side side) { return squareAttacked(b, b.sq[side], side ^ 1); }

static std::string sideLetters(const TableBoard& b, Side c) {
  std::string extras;
  std::vector<int> kinds;
  for (int i = 2; i < b.n; i++)
    if (b.colour[i] == c) kinds.push_back(b.type[i]);
  std::sort(kinds.begin(), kinds.end(), [](int x, int y) { return kindOrder(x) < kindOrder(y); });
  std::string s = "K";
  for (int k : kinds) s += kindLetter(k);
  return s;
}

// Piece list of a side of a board in the engine's order.
static void boardList(const TableBoard& b, Side c, PieceList& list) {
  int men[2], m = 0;
  for (int i = 2; i < b.n; i++)
    if (b.colour[i] == c && m < 2) men[m++] = i;
  auto before = [&](int x, int y) {
    if (kindOrder(b.type[x]) != kindOrder(b.type[y])) return kindOrder(b.type[x]) < kindOrder(b.type[y]);
    return b.sq[x] < b.sq[y];
  };
  if (m == 2 && before(men[1], men[0])) std::swap(men[0], men[1]);
  list.entry[0].type = king;
  list.entry[0].square = b.sq[c];
  for (int i = 0; i < m; i++) list.entry[i + 1].type = b.type[men[i]], list.entry[i + 1].square = b.sq[men[i]];
  for (int i = m + 1; i < 6; i++) list.entry[i].type = 0, list.entry[i].square = 0;
}

static void removeMan(TableBoard& b, int i) {
  for (int j = i; j + 1 < b.n; j++) b.type[j] = b.type[j + 1], b.colour[j] = b.colour[j + 1], b.sq[j] = b.sq[j + 1];
  b.n--;
}

// Whether a pawn of side can take en passant on ep (a pawn of side beside the target).
static bool enPassantPossible(const TableBoard& b, Square ep, Side side) {
  Bitboard from = side == white ? blackPawnAttacks[ep] : whitePawnAttacks[ep];
  for (int i = 2; i < b.n; i++)
    if (b.colour[i] == side && b.type[i] == pawn && (from & (1ull << b.sq[i]))) return true;
  return false;
}

// Every legal successor of b. With conversionsOnly, only captures and promotions.
static int successors(const TableBoard& b, TableBoard* out, bool conversionsOnly) {
  int count = 0;
  Side us = b.toMove, them = us ^ 1;
  Bitboard occ = occupancyOf(b), own = 0;
  for (int i = 0; i < b.n; i++)
    if (b.colour[i] == us) own |= 1ull << b.sq[i];
  auto add = [&](int man, Square to, int promotion, bool doublePush, bool enPassant) {
    TableBoard s = b;
    s.epSquare = -1;
    int victim = enPassant ? manAt(s, us == white ? to - 8 : to + 8) : manAt(s, to);
    if (victim >= 0 && s.colour[victim] == us) return;
    if (victim >= 0 && s.type[victim] == king) return;
    if (conversionsOnly && victim < 0 && !promotion) return;
    s.sq[man] = to;
    if (promotion) s.type[man] = promotion;
    if (victim >= 0) removeMan(s, victim);
    s.toMove = them;
    if (inCheck(s, us)) return;
    if (doublePush) {
      Square ep = us == white ? to - 8 : to + 8;
      if (enPassantPossible(s, ep, them)) s.epSquare = ep;
    }
    if (count < maxSuccessors) out[count++] = s;
  };
  for (int i = 0; i < b.n; i++) {
    if (b.colour[i] != us) continue;
    Square from = b.sq[i];
    int type = b.type[i];
    if (type == pawn) {
      int step = us == white ? 8 : -8;
      int lastRank = us == white ? 7 : 0, startRank = us == white ? 1 : 6;
      Square ahead = from + step;
      Bitboard captures = (us == white ? whitePawnAttacks[from] : blackPawnAttacks[from]);
      for (Bitboard t = captures; t; t &= t - 1) {
        Square to = firstSquare(t);
        bool ep = to == b.epSquare;
        if (!ep && !((occ & ~own) & (1ull << to))) continue;
        if ((to >> 3) == lastRank)
          for (int p : {queen, rook, bishop, knight}) add(i, to, p, false, false);
        else
          add(i, to, 0, false, ep);
      }
      if (occ & (1ull << ahead)) continue;
      if ((ahead >> 3) == lastRank) {
        for (int p : {queen, rook, bishop, knight}) add(i, ahead, p, false, false);
        continue;
      }
      add(i, ahead, 0, false, false);
      if ((from >> 3) == startRank && !(occ & (1ull << (ahead + step)))) add(i, ahead + step, 0, true, false);
      continue;
    }
    Bitboard targets = 0;
    if (type == king) targets = kingAttacks[from];
    else if (type == knight) targets = knightAttacks[from];
    else {
      Bitboard lines = sliderRays(type, from);
      for (Bitboard t = lines; t; t &= t - 1) {
        Square to = firstSquare(t);
        if (!(between[from][to] & occ)) targets |= 1ull << to;
      }
    }
    targets &= ~own;
    for (; targets; targets &= targets - 1) add(i, firstSquare(targets), 0, false, false);
  }
  return count;
}

// Positions from which the side not to move in q reached q with a move that
// neither captured nor promoted; doublePush marks pawn double steps.
static int predecessors(const TableBoard& q, TableBoard* out, bool* doublePush) {
  int count = 0;
  Side mover = q.toMove ^ 1;
  Bitboard occ = occupancyOf(q);
  auto add = [&](int man, Square from, bool isDouble) {
    TableBoard p = q;
    p.sq[man] = from;
    p.toMove = mover;
    p.epSquare = -1;
    if (inCheck(p, q.toMove)) return;
    if (count < maxSuccessors) {
      doublePush[count] = isDouble;
      out[count++] = p;
    }
  };
  for (int i = 0; i < q.n; i++) {
    if (q.colour[i] != mover) continue;
    Square to = q.sq[i];
    int type = q.type[i];
    if (type == pawn) {
      int step = mover == white ? -8 : 8;
      Square back = to + step;
      int backRank = back >> 3;
      if (backRank < 1 || backRank > 6 || (occ & (1ull << back))) continue;
      add(i, back, false);
      int doubleRank = mover == white ? 3 : 4;
      Square start = back + step;
      if ((to >> 3) == doubleRank && !(occ & (1ull << start))) add(i, start, true);
      continue;
    }
    Bitboard sources = 0;
    if (type == king) sources = kingAttacks[to];
    else if (type == knight) sources = knightAttacks[to];
    else {
      Bitboard lines = sliderRays(type, to);
      for (Bitboard t = lines; t; t &= t - 1) {
        Square from = firstSquare(t);
        if (!(between[from][to] & occ)) sources |= 1ull << from;
      }
    }
    sources &= ~occ;
    for (; sources; sources &= sources - 1) add(i, firstSquare(sources), false);
  }
  return count;
}

// ---------------------------------------------------------------------------
// Materials: a strong side (white on decoded boards) and a weak side.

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

static std::map<std::string, Material> materials;

// Code of one side's men after the king: the first two kinds in list order.
static int codeOfKinds(const int* kinds, int n) {
  int a = n > 0 ? kinds[0] : 0, b = n > 1 ? kinds[1] : 0;
  if (n > 1 && kindOrder(b) < kindOrder(a)) std::swap(a, b);
  return a * 8 + b;
}
static int sideCode(const TableBoard& b, Side c) {
  int kinds[3], n = 0;
  for (int i = 2; i < b.n; i++)
    if (b.colour[i] == c && n < 3) kinds[n++] = b.type[i];
  return n > 2 ? 63 : codeOfKinds(kinds, n);
}
static int lettersCode(const std::string& letters) {
  int kinds[3], n = 0;
  for (size_t i = 1; i < letters.size() && n < 3; i++) kinds[n++] = letterKind(letters[i]);
  return n > 2 ? 63 : codeOfKinds(kinds, n);
}
// Materials by the codes of their strong and weak sides: [strong][weak].
static Material* materialByCode[64][64];
// The side with the first code can never mate: [side][other].
static bool noWinByCode[64][64];

static bool bitOf(const std::vector<uint64_t>& v, long i) { return (v[i >> 6] >> (i & 63)) & 1; }
static void setBit(std::vector<uint64_t>& v, long i) { v[i >> 6] |= 1ull << (i & 63); }

static Material* findMaterial(const std::string& strong, const std::string& weak) {
  auto it = materials.find(strong + weak);
  if (it == materials.end() || it->second.strong != strong) return nullptr;
  return &it->second;
}

static Material& addMaterial(const std::string& strong, const std::string& weak) {
  Material& m = materials[strong + weak];
  if (!m.strong.empty()) return m;
  m.strong = strong;
  m.weak = weak;
  for (size_t i = 1; i < strong.size(); i++) m.strongKinds.push_back(letterKind(strong[i]));
  m.weakKind = weak.size() > 1 ? letterKind(weak[1]) : 0;
  m.pawns = (strong + weak).find('P') != std::string::npos;
  m.distance = strong.size() + weak.size() == 3;
  m.symmetric = strong == weak;
  materialByCode[lettersCode(strong)][lettersCode(weak)] = &m;
  int men = (int)(strong.size() + weak.size());
  m.size = m.pawns ? (men == 3 ? pawnThreeSize : pawnFourSize) : (men == 3 ? pawnlessThreeSize : pawnlessFourSize);
  return m;
}

// A side with these letters can never mate a lone king.
static bool cannotWin(const std::string& side, const std::string& other) {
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

static void addMan(TableBoard& b, int type, Side colour, Square s) {
  b.type[b.n] = type;
  b.colour[b.n] = colour;
  b.sq[b.n] = s;
  b.n++;
}

// The board of an index with the strong side white; false when the men clash.
static bool decode(const Material& m, long index, Side toMove, TableBoard& b) {
  b.n = 2;
  b.type[0] = b.type[1] = king;
  b.colour[0] = white;
  b.colour[1] = black;
  b.toMove = toMove;
  b.epSquare = -1;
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

static bool legalBoard(const TableBoard& b) { return !inCheck(b, b.toMove ^ 1); }

// Index of a board in a material with the given colour as the strong side.
static long boardIndex(const Material& m, const TableBoard& b, Side strongColour) {
  PieceList s, w;
  boardList(b, strongColour, s);
  boardList(b, strongColour ^ 1, w);
  return m.pawns ? pawnIndex(s, w, strongColour == black) : pawnlessIndex(s, w);
}

static void fail(const std::string& text) {
  std::fprintf(stderr, "table generator: %s\n", text.c_str());
  std::exit(2);
}

// Whether colour c wins the position (its side to move, en passant included).
static bool winsFor(const TableBoard& q, Side c);

static bool forwardWin(const TableBoard& q, Side c, bool conversionsOnly) {
  TableBoard next[maxSuccessors];
  int n = successors(q, next, conversionsOnly);
  if (q.toMove == c) {
    for (int i = 0; i < n; i++)
      if (winsFor(next[i], c)) return true;
    return false;
  }
  if (n == 0) return inCheck(q, q.toMove);
  for (int i = 0; i < n; i++)
    if (!winsFor(next[i], c)) return false;
  return true;
}

static bool winsFor(const TableBoard& q, Side c) {
  if (q.epSquare >= 0) return forwardWin(q, c, false);
  int mine = sideCode(q, c), theirs = sideCode(q, c ^ 1);
  if (noWinByCode[mine][theirs]) return false;
  Material* m = materialByCode[mine][theirs];
  if (!m || m->won[0].empty())
    fail("material " + sideLetters(q, c) + sideLetters(q, c ^ 1) + " is needed but not solved");
  long index = boardIndex(*m, q, c);
  if (index == noIndex) fail("a legal position of " + m->strong + m->weak + " has no index");
  return bitOf(m->won[q.toMove == c ? 0 : 1], index);
}

// ---------------------------------------------------------------------------
// Solving.

// Every index holding the same position as board p (strong side white).
static int equivalentIndices(const Material& m, const TableBoard& p, long* out) {
  long first = boardIndex(m, p, white);
  if (first == noIndex) return 0;
  int n = 0;
  out[n++] = first;
  if (!m.pawns) {
    TableBoard c;
    decode(m, first, p.toMove, c);
    auto diagonal = [](Square s) { return (s & 7) == (s >> 3); };
    if (diagonal(c.sq[0]) && diagonal(c.sq[1])) {
      TableBoard d = c;
      for (int i = 0; i < d.n; i++) d.sq[i] = squareTransform[1][d.sq[i]];
      long second = boardIndex(m, d, white);
      if (second != noIndex && second != first) out[n++] = second;
    }
    if (m.strongKinds.size() == 2 && m.strongKinds[0] == m.strongKinds[1]) {
      int have = n;
      for (int i = 0; i < have; i++) {
        long pair = out[i] / 4096, x = (out[i] / 64) % 64, y = out[i] % 64;
        out[n++] = pair * 4096 + y * 64 + x;
      }
    }
  }
  return n;
}

static void progress(const Material& m, const char* stage, long done, long total) {
  showProgress("\r  %-6s %-10s %3ld%%", (m.strong + m.weak).c_str(), stage, total ? done * 100 / total : 100);
}

static void markLegal(Material& m) {
  long words = (m.size + 63) / 64;
  for (int f = 0; f < 2; f++) {
    m.legal[f].assign(words, 0);
    m.won[f].assign(words, 0);
  }
  for (long i = 0; i < m.size; i++) {
    TableBoard b;
    for (int f = 0; f < 2; f++)
      if (decode(m, i, f == 0 ? white : black, b) && legalBoard(b)) setBit(m.legal[f], i);
  }
}

// Exact distances to mate for a three-man material, by repeated passes.
static void solveDistance(Material& m) {
  markLegal(m);
  const int unknown = -1, illegal = -2;
  std::vector<int16_t> plies[2];
  for (int f = 0; f < 2; f++) {
    plies[f].assign(m.size, unknown);
    for (long i = 0; i < m.size; i++)
      if (!bitOf(m.legal[f], i)) plies[f][i] = illegal;
  }
  // Plies to mate of a successor, -1 when the strong side does not win it.
  auto successorPlies = [&](const TableBoard& s) -> int {
    int mine = sideCode(s, white), theirs = sideCode(s, black);
    if (noWinByCode[mine][theirs]) return -1;
    Material* other = materialByCode[mine][theirs];
    if (!other) fail("material " + sideLetters(s, white) + sideLetters(s, black) + " is needed but not solved");
    long index = boardIndex(*other, s, white);
    int file = s.toMove == white ? 0 : 1;
    if (other == &m) return plies[file][index] >= 0 ? plies[file][index] : -1;
    int v = other->bytes[file][index];
    if (v == matedDistance) return 0;
    if (v < 1 || v > longestDistance) return -1;
    return file == 0 ? 2 * v - 1 : 2 * v;
  };
  TableBoard b, next[maxSuccessors];
  for (long i = 0; i < m.size; i++)
    if (plies[1][i] == unknown && decode(m, i, black, b) && successors(b, next, false) == 0 && inCheck(b, black))
      plies[1][i] = 0;
  int quiet = 0;
  for (int k = 1; quiet < 2; k++) {
    bool changed = false, pending = false;
    int f = k % 2 == 1 ? 0 : 1;
    for (long i = 0; i < m.size; i++) {
      if (plies[f][i] != unknown) continue;
      decode(m, i, f == 0 ? white : black, b);
      int n = successors(b, next, false);
      int value = -1;
      if (f == 0) {
        for (int j = 0; j < n; j++) {
          int p = successorPlies(next[j]);
          if (p >= 0 && (value < 0 || p + 1 < value)) value = p + 1;
        }
      } else if (n > 0) {
        value = 0;
        for (int j = 0; j < n && value >= 0; j++) {
          int p = successorPlies(next[j]);
          value = p < 0 ? -1 : std::max(value, p + 1);
        }
      }
      if (value == k) plies[f][i] = (int16_t)k, changed = true;
      else if (value > k) pending = true;
    }
    quiet = changed || pending ? 0 : quiet + 1;
    if (changed) m.longest = (k + 1) / 2;
    showProgress("\r  %-6s pass %-5d     ", (m.strong + m.weak).c_str(), k);
  }
  for (int f = 0; f < 2; f++) {
    m.bytes[f].assign(m.size, 0);
    for (long i = 0; i < m.size; i++) {
      int p = plies[f][i];
      uint8_t v = 0;
      if (p == illegal) v = noDistance;
      else if (p == 0) v = matedDistance;
      else if (p > 0) v = (uint8_t)std::min(f == 0 ? (p + 1) / 2 : p / 2, longestDistance);
      m.bytes[f][i] = v;
      if (p >= 0) setBit(m.won[f], i);
    }
  }
}

// Strong-side wins of a four-man material: seeds from conversions and mates,
// then rounds of predecessors until nothing changes.
static void solveBits(Material& m) {
  markLegal(m);
  long words = (m.size + 63) / 64;
  std::vector<uint64_t> front[2], candidates(words);
  front[0].assign(words, 0);
  front[1].assign(words, 0);
  TableBoard b, next[maxSuccessors];
  for (long i = 0; i < m.size; i++) {
    if (bitOf(m.legal[0], i) && decode(m, i, white, b) && forwardWin(b, white, true)) {
      setBit(m.won[0], i);
      setBit(front[0], i);
    }
    if ((i & 65535) == 0) progress(m, "seeds", i, 2 * m.size);
  }
  for (long i = 0; i < m.size; i++) {
    if (bitOf(m.legal[1], i) && decode(m, i, black, b)) {
      // Mates, captures, promotions and en-passant chances are not reached
      // through predecessors, so these positions are tried here.
      bool special = inCheck(b, black);
      int n = successors(b, next, false);
      for (int j = 0; j < n && !special; j++)
        special = next[j].n != b.n || next[j].epSquare >= 0 || next[j].type[2] != b.type[2] ||
                  (b.n > 3 && next[j].type[3] != b.type[3]);
      if (special && forwardWin(b, white, false)) {
        setBit(m.won[1], i);
        setBit(front[1], i);
      }
    }
    if ((i & 65535) == 0) progress(m, "seeds", m.size + i, 2 * m.size);
  }
  bool doublePush[maxSuccessors];
  long equivalents[8];
  for (long i = 0; i < words && m.longest == 0; i++)
    if (front[0][i]) m.longest = 1;
  for (int round = 0;; round++) {
    long added = 0;
    // Weak-to-move positions that may have lost: predecessors of new wins.
    std::fill(candidates.begin(), candidates.end(), 0);
    for (long w = 0; w < words; w++)
      for (uint64_t bits = front[0][w]; bits; bits &= bits - 1) {
        long i = w * 64 + __builtin_ctzll(bits);
        decode(m, i, white, b);
        int n = predecessors(b, next, doublePush);
        for (int j = 0; j < n; j++) {
          int e = equivalentIndices(m, next[j], equivalents);
          for (int k = 0; k < e; k++) setBit(candidates, equivalents[k]);
        }
      }
    std::fill(front[0].begin(), front[0].end(), 0);
    for (long w = 0; w < words; w++) {
      uint64_t bits = candidates[w] & m.legal[1][w] & ~m.won[1][w];
      for (; bits; bits &= bits - 1) {
        long i = w * 64 + __builtin_ctzll(bits);
        decode(m, i, black, b);
        if (forwardWin(b, white, false)) {
          setBit(m.won[1], i);
          setBit(front[1], i);
          added++;
        }
      }
    }
    // Strong-to-move positions that win: predecessors of new losses.
    for (long w = 0; w < words; w++)
      for (uint64_t bits = front[1][w]; bits; bits &= bits - 1) {
        long i = w * 64 + __builtin_ctzll(bits);
        decode(m, i, black, b);
        int n = predecessors(b, next, doublePush);
        for (int j = 0; j < n; j++) {
          int e = equivalentIndices(m, next[j], equivalents);
          for (int k = 0; k < e; k++) {
            long p = equivalents[k];
            if (bitOf(m.won[0], p) || !bitOf(m.legal[0], p)) continue;
            // A double step may hand the defender an en-passant capture.
            if (doublePush[j]) {
              TableBoard c;
              decode(m, p, white, c);
              if (!forwardWin(c, white, false)) continue;
            }
            setBit(m.won[0], p);
            setBit(front[0], p);
            added++;
            m.longest = round + 1;
          }
        }
      }
    std::fill(front[1].begin(), front[1].end(), 0);
    showProgress("\r  %-6s round %-5d    ", (m.strong + m.weak).c_str(), round + 1);
    if (added == 0) break;
  }
}

static void solve(Material& m) {
  if (m.solved) return;
  if (m.distance) solveDistance(m);
  else solveBits(m);
  m.solved = true;
  showProgress("\r");
}

// ---------------------------------------------------------------------------
// Dependencies: the materials reached by one capture or promotion.

static std::string lettersOf(std::vector<int> kinds) {
  std::sort(kinds.begin(), kinds.end(), [](int x, int y) { return kindOrder(x) < kindOrder(y); });
  std::string s = "K";
  for (int k : kinds) s += kindLetter(k);
  return s;
}

static std::vector<int> kindsOf(const std::string& letters) {
  std::vector<int> k;
  for (size_t i = 1; i < letters.size(); i++) k.push_back(letterKind(letters[i]));
  return k;
}

// Materials (as letter pairs for white and black) after one capture or promotion.
static std::vector<std::pair<std::string, std::string>> conversionsOf(const std::string& a, const std::string& b) {
  std::vector<std::pair<std::string, std::string>> out;
  std::vector<int> side[2] = {kindsOf(a), kindsOf(b)};
  for (int s = 0; s < 2; s++) {
    std::vector<int>& mine = side[s];
    std::vector<int>& theirs = side[s ^ 1];
    for (size_t c = 0; c <= theirs.size(); c++) {          // c == size: no capture
      std::vector<int> t = theirs;
      if (c < theirs.size()) t.erase(t.begin() + c);
      for (size_t p = 0; p <= mine.size(); p++) {          // p == size: no promotion
        if (p < mine.size() && mine[p] != pawn) continue;
        if (p == mine.size() && c == theirs.size()) continue;
        std::vector<int> kinds[4];
        int variants = 0;
        if (p < mine.size()) {
          for (int promo : {queen, rook, bishop, knight}) {
            kinds[variants] = mine;
            kinds[variants][p] = promo;
            variants++;
          }
        } else {
          kinds[variants++] = mine;
        }
        for (int v = 0; v < variants; v++) {
          std::string mineLetters = lettersOf(kinds[v]), theirLetters = lettersOf(t);
          if (s == 0) out.push_back({mineLetters, theirLetters});
          else out.push_back({theirLetters, mineLetters});
        }
      }
    }
  }
  return out;
}

// Adds a material with everything it depends on, dependencies first.
static void require(const std::string& strong, const std::string& weak, std::vector<Material*>& order) {
  if (cannotWin(strong, weak)) return;
  Material& m = addMaterial(strong, weak);
  for (Material* done : order)
    if (done == &m) return;
  for (auto& conv : conversionsOf(strong, weak)) {
    require(conv.first, conv.second, order);
    require(conv.second, conv.first, order);
  }
  for (Material* done : order)
    if (done == &m) return;
  order.push_back(&m);
}

// ---------------------------------------------------------------------------
// Files.

static std::string folder = ".";  // where the files are written or read

static std::string joinPath(const std::string& name) { return folder + "/" + name; }

static bool writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = joinPath(name), temporary = path + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// Bytes of one file of a class.
static std::vector<uint8_t> fileBytes(const EndgameClass& c, int pair, int file) {
  Material* m = findMaterial(c.strong[pair], c.weak[pair]);
  if (m->distance) return m->bytes[file];
  long first = c.pawnHalf == 2 ? halfPawnPositions : 0;
  long count = c.pawnHalf == 0 ? m->size : halfPawnPositions;
  std::vector<uint8_t> bytes(count / 8, 0);
  for (long i = 0; i < count; i++)
    if (bitOf(m->won[file], first + i)) bytes[i >> 3] |= (uint8_t)(1 << (i & 7));
  return bytes;
}

// Positions, wins, draws and losses of the side to move in one file of a class.
struct FileStats {
  long positions = 0, wins = 0, draws = 0, losses = 0;
};

static FileStats statsOf(const EndgameClass& c, int pair, int file) {
  FileStats s;
  Material* m = findMaterial(c.strong[pair], c.weak[pair]);
  Material* reverse = findMaterial(c.weak[pair], c.strong[pair]);
  long first = c.pawnHalf == 2 ? halfPawnPositions : 0;
  long count = c.pawnHalf == 0 ? m->size : halfPawnPositions;
  TableBoard b;
  for (long i = first; i < first + count; i++) {
    if (!bitOf(m->legal[file], i)) continue;
    s.positions++;
    bool strongWins = bitOf(m->won[file], i);
    bool weakWins = false;
    if (!strongWins && reverse) {
      decode(*m, i, file == 0 ? white : black, b);
      long r = boardIndex(*reverse, b, black);
      weakWins = r != noIndex && bitOf(reverse->won[file ^ 1], r);
    }
    bool moverWins = file == 0 ? strongWins : weakWins;
    bool moverLoses = file == 0 ? weakWins : strongWins;
    if (moverWins) s.wins++;
    else if (moverLoses) s.losses++;
    else s.draws++;
  }
  return s;
}

static void printStats(const EndgameClass& c) {
  for (int pair = 0; pair < c.fileCount / 2; pair++) {
    Material* m = findMaterial(c.strong[pair], c.weak[pair]);
    for (int file = 0; file < 2; file++) {
      FileStats s = statsOf(c, pair, file);
      report("%-11s positions %8ld  wins %8ld  draws %8ld  losses %8ld", c.files[2 * pair + file], s.positions,
                  s.wins, s.draws, s.losses);
      if (m->distance) report("  longest mate %d moves\n", m->longest);
      else report("  longest win %d moves\n", m->longest);
    }
  }
}

// ---------------------------------------------------------------------------
// Verification through the engine's probe.

// The engine's position for a board of the generator.
static Position placeBoard(const TableBoard& b) {
  Position p = Position();
  for (int i = 0; i < b.n; i++) pieceSet(p, b.colour[i], b.type[i]) |= 1ull << b.sq[i];
  rebuildDerivedSets(p);
  p.sideToMove = b.toMove;
  return p;
}

enum Outcome { outcomeLoss = -1, outcomeDraw = 0, outcomeWin = 1, outcomeUnknown = 2 };

// Outcome for the side to move from the engine's probe, with the distance in
// moves for the distance classes (0 = mated).
static Outcome probeOutcome(const TableBoard& b, int& moves) {
  const Position p = placeBoard(b);
  int v = probeEndgameTables(p, b.toMove, verifyPly);
  moves = -1;
  if (v == noIndex) {
    // Materials that neither side can win have no class of their own.
    int w = sideCode(b, white), k = sideCode(b, black);
    return noWinByCode[w][k] && noWinByCode[k][w] ? outcomeDraw : outcomeUnknown;
  }
  if (b.toMove == black) v = -v;
  if (v == 0) return outcomeDraw;
  int a = v > 0 ? v : -v;
  if (a > distanceScores) {
    // Distance scores: 32701 - ply - 2n with the winner to move, 32700 - ply - 2n
    // with the loser to move, 32701 - ply when the loser is mated.
    if (v > 0) moves = (mateScore - verifyPly - a) / 2;
    else moves = a == mateScore - verifyPly ? 0 : (mateScore - 1 - verifyPly - a) / 2;
  }
  return v > 0 ? outcomeWin : outcomeLoss;
}

static long verifyClass(const EndgameClass& c) {
  long faults = 0, checked = 0;
  bool distance = c.kind == distanceTable;
  // Where only the strong side's wins are kept, a weak-side win reads as a draw.
  bool strongOnly = c.kind != bothWinsTable;
  for (int pair = 0; pair < c.fileCount / 2; pair++) {
    Material& m = addMaterial(c.strong[pair], c.weak[pair]);
    long first = c.pawnHalf == 2 ? halfPawnPositions : 0;
    long count = c.pawnHalf == 0 ? m.size : halfPawnPositions;
    TableBoard b, next[maxSuccessors];
    for (int file = 0; file < 2; file++) {
      for (long i = first; i < first + count; i++) {
        if ((i & 65535) == 0) {
          showProgress("\r  verify %-10s %3ld%%", c.files[2 * pair + file], (i - first) * 100 / count);
        }
        if (!decode(m, i, file == 0 ? white : black, b) || !legalBoard(b)) continue;
        int moves;
        Outcome node = probeOutcome(b, moves);
        if (node == outcomeUnknown) {
          faults++;
          if (faults < 10) report("%s index %ld: no answer from the probe\n", c.files[2 * pair + file], i);
          continue;
        }
        checked++;
        int n = successors(b, next, false);
        int losses = 0, wins = 0, draws = 0, unknown = 0, fastest = 1000, slowest = -1;
        for (int j = 0; j < n; j++) {
          int sm = -1;
          Outcome o = next[j].epSquare >= 0 ? outcomeUnknown : probeOutcome(next[j], sm);
          if (o == outcomeLoss) {
            losses++;
            if (sm >= 0) fastest = std::min(fastest, sm + 1);
          } else if (o == outcomeWin) {
            wins++;
            if (sm >= 0) slowest = std::max(slowest, sm);
          } else if (o == outcomeDraw) {
            draws++;
          } else {
            unknown++;
          }
        }
        bool ok;
        if (node == outcomeWin) ok = losses > 0 || unknown > 0;
        else if (node == outcomeLoss) ok = n == 0 ? inCheck(b, b.toMove) : (losses == 0 && draws == 0);
        else
          ok = losses == 0 && (draws > 0 || unknown > 0 || (n == 0 && (!inCheck(b, b.toMove) || strongOnly)));
        if (ok && distance && unknown == 0) {
          if (node == outcomeWin) ok = moves == fastest;
          else if (node == outcomeLoss) ok = n == 0 ? moves == 0 : moves == slowest;
        }
        if (!ok) {
          faults++;
          if (faults < 10)
            report("%s index %ld: value %d does not follow from its %d successors\n",
                        c.files[2 * pair + file], i, (int)node, n);
        }
      }
    }
  }
  showProgress("\r");
  report("%-7s %s: %ld positions checked, %ld faults\n", c.name, faults ? "FAILED" : "ok", checked, faults);
  return faults;
}

// ---------------------------------------------------------------------------
// Entry points.

static bool tablesReady = false;

static void prepareGenerator() {
  if (tablesReady) return;
  tablesReady = true;
  initPairInverses();
  for (int other = 0; other < 64; other++) noWinByCode[0][other] = true;
  noWinByCode[lettersCode("KB")][0] = noWinByCode[lettersCode("KN")][0] = true;
}

static void setFolder(const std::string& dir) {
  folder = dir.empty() ? "." : dir;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
}

bool generateTableClasses(const std::string& dir, const std::vector<int>& classes, FILE* reportTo,
                          FILE* progressTo) {
  prepareGenerator();
  reportStream = reportTo;
  progressStream = progressTo;
  setFolder(dir);
  mkdir(folder.c_str(), 0777);
  std::vector<Material*> order;
  for (int k : classes)
    if (k >= 0 && k < endgameClassCount)
      for (int p = 0; p < endgameClasses[k].fileCount / 2; p++) require(endgameClasses[k].strong[p], endgameClasses[k].weak[p], order);
  showProgress("solving %zu materials\n", order.size());
  for (Material* m : order) {
    auto t0 = std::chrono::steady_clock::now();
    solve(*m);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    showProgress("  %-6s solved in %.1f s\n", (m->strong + m->weak).c_str(), s);
  }
  bool ok = true;
  for (int k = 0; k < endgameClassCount; k++) {
    const EndgameClass& c = endgameClasses[k];
    bool ready = true;
    for (int p = 0; p < c.fileCount / 2; p++) {
      Material* m = findMaterial(c.strong[p], c.weak[p]);
      ready = ready && m && m->solved;
    }
    if (!ready) continue;
    bool written = true;
    for (int p = 0; p < c.fileCount / 2; p++)
      for (int f = 0; f < 2; f++)
        if (!writeFile(c.files[2 * p + f], fileBytes(c, p, f))) {
          report("cannot write %s\n", joinPath(c.files[2 * p + f]).c_str());
          written = false;
        }
    if (written) printStats(c);
    ok = ok && written;
  }
  return ok;
}

long verifyTableClasses(const std::string& dir, const std::vector<int>& classes, FILE* reportTo, FILE* progressTo) {
  prepareGenerator();
  reportStream = reportTo;
  progressStream = progressTo;
  setFolder(dir);
  std::string savedPath = egtbPath;
  egtbPath = folder + "\\";
  long faults = 0;
  for (int k : classes) {
    if (k < 0 || k >= endgameClassCount) continue;
    releaseEndgameClasses();
    if (!loadEndgameClass(endgameClasses[k].name)) {
      report("%-7s FAILED: files missing or of the wrong size\n", endgameClasses[k].name);
      faults++;
      continue;
    }
    faults += verifyClass(endgameClasses[k]);
  }
  releaseEndgameClasses();
  egtbPath = savedPath;
  return faults;
}
