#include "tablegen/solve.h"

#include <algorithm>

#include "tablegen/session.h"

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
  if (q.epSquare != noSquare) return forwardWin(q, c, false);
  int mine = sideCode(q, c), theirs = sideCode(q, c ^ 1);
  if (noWinByCode[mine][theirs]) return false;
  Material* m = materialByCode[mine][theirs];
  if (!m || m->won[0].empty())
    fail("material " + sideLetters(q, c) + sideLetters(q, c ^ 1) + " is needed but not solved");
  long index = boardIndex(*m, q, c);
  if (index == noIndex) fail("a legal position of " + m->strong + m->weak + " has no index");
  return bitOf(m->won[q.toMove == c ? 0 : 1], index);
}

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
        special = next[j].n != b.n || next[j].epSquare != noSquare || next[j].type[2] != b.type[2] ||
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
  // Calls visit(j, p) for every index p of every predecessor j of the
  // positions in the bit vector, whose side to move is toMove.
  auto forPredecessors = [&](const std::vector<uint64_t>& positions, Side toMove, const auto& visit) {
    for (long w = 0; w < words; w++)
      for (uint64_t bits = positions[w]; bits; bits &= bits - 1) {
        long i = w * 64 + __builtin_ctzll(bits);
        decode(m, i, toMove, b);
        int n = predecessors(b, next, doublePush);
        for (int j = 0; j < n; j++) {
          int e = equivalentIndices(m, next[j], equivalents);
          for (int k = 0; k < e; k++) visit(j, equivalents[k]);
        }
      }
  };
  for (long i = 0; i < words && m.longest == 0; i++)
    if (front[0][i]) m.longest = 1;
  for (int round = 0;; round++) {
    long added = 0;
    // Weak-to-move positions that may have lost: predecessors of new wins.
    std::fill(candidates.begin(), candidates.end(), 0);
    forPredecessors(front[0], white, [&](int, long p) { setBit(candidates, p); });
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
    forPredecessors(front[1], black, [&](int j, long p) {
      if (bitOf(m.won[0], p) || !bitOf(m.legal[0], p)) return;
      // A double step may hand the defender an en-passant capture.
      if (doublePush[j]) {
        TableBoard c;
        decode(m, p, white, c);
        if (!forwardWin(c, white, false)) return;
      }
      setBit(m.won[0], p);
      setBit(front[0], p);
      added++;
      m.longest = round + 1;
    });
    std::fill(front[1].begin(), front[1].end(), 0);
    showProgress("\r  %-6s round %-5d    ", (m.strong + m.weak).c_str(), round + 1);
    if (added == 0) break;
  }
}

void solve(Material& m) {
  if (m.solved) return;
  if (m.distance) solveDistance(m);
  else solveBits(m);
  m.solved = true;
  showProgress("\r");
}
