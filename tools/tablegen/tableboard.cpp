#include "tablegen/tableboard.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/bitops.h"

int kindOrder(int type) {
  switch (type) {
    case queen: return 0;
    case rook: return 1;
    case bishop: return 2;
    case knight: return 3;
  }
  return 4;
}

// Letter of a piece kind.
static char kindLetter(int type) { return "?PNBRQK"[type]; }

int letterKind(char c) {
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

// Squares a king, knight, bishop, rook or queen on s reaches on the occupancy,
// men of either side included. These moves can be taken back, so they are also
// the squares such a man can have come from.
static Bitboard reach(int type, Square s, Bitboard occ) {
  if (type == king) return kingAttacks[s];
  if (type == knight) return knightAttacks[s];
  Bitboard squares = 0;
  for (Bitboard t = sliderRays(type, s); t; t &= t - 1) {
    Square to = firstSquare(t);
    if (!(between[s][to] & occ)) squares |= 1ull << to;
  }
  return squares;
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
    case pawn: return (pawnAttacks[colour][from]) & bit;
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

bool inCheck(const TableBoard& b, Side side) { return squareAttacked(b, b.sq[side], side ^ 1); }

std::string lettersOfKinds(std::vector<int> kinds) {
  std::sort(kinds.begin(), kinds.end(), [](int x, int y) { return kindOrder(x) < kindOrder(y); });
  std::string s = "K";
  for (int k : kinds) s += kindLetter(k);
  return s;
}

std::vector<int> kindsOfLetters(const std::string& letters) {
  std::vector<int> k;
  for (size_t i = 1; i < letters.size(); i++) k.push_back(letterKind(letters[i]));
  return k;
}

std::string sideLetters(const TableBoard& b, Side c) {
  std::vector<int> kinds;
  for (int i = 2; i < b.n; i++)
    if (b.colour[i] == c) kinds.push_back(b.type[i]);
  return lettersOfKinds(kinds);
}

void boardList(const TableBoard& b, Side c, PieceList& list) {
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
  Bitboard from = pawnAttacks[side ^ 1][ep];
  for (int i = 2; i < b.n; i++)
    if (b.colour[i] == side && b.type[i] == pawn && (from & (1ull << b.sq[i]))) return true;
  return false;
}

int successors(const TableBoard& b, TableBoard* out, bool conversionsOnly) {
  int count = 0;
  Side us = b.toMove, them = us ^ 1;
  Bitboard occ = occupancyOf(b), own = 0;
  for (int i = 0; i < b.n; i++)
    if (b.colour[i] == us) own |= 1ull << b.sq[i];
  auto add = [&](int man, Square to, int promotion, bool doublePush, bool enPassant) {
    TableBoard s = b;
    s.epSquare = noSquare;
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
      Bitboard captures = (pawnAttacks[us][from]);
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
    Bitboard targets = reach(type, from, occ) & ~own;
    for (; targets; targets &= targets - 1) add(i, firstSquare(targets), 0, false, false);
  }
  return count;
}

int predecessors(const TableBoard& q, TableBoard* out, bool* doublePush) {
  int count = 0;
  Side mover = q.toMove ^ 1;
  Bitboard occ = occupancyOf(q);
  auto add = [&](int man, Square from, bool isDouble) {
    TableBoard p = q;
    p.sq[man] = from;
    p.toMove = mover;
    p.epSquare = noSquare;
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
    Bitboard sources = reach(type, to, occ) & ~occ;
    for (; sources; sources &= sources - 1) add(i, firstSquare(sources), false);
  }
  return count;
}

bool legalBoard(const TableBoard& b) { return !inCheck(b, b.toMove ^ 1); }

void addMan(TableBoard& b, int type, Side colour, Square s) {
  b.type[b.n] = type;
  b.colour[b.n] = colour;
  b.sq[b.n] = s;
  b.n++;
}
