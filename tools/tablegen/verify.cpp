#include "tablegen/verify.h"

#include <algorithm>

#include "board/masks.h"
#include "egtb/classes.h"
#include "egtb/tables.h"
#include "tablegen/materials.h"
#include "tablegen/session.h"

// Ply count given to the probe when the verifier asks it.
static const int verifyPly = 1;
// Probe scores: above distanceScores a distance class answered, counted from
// mateScore (board/types.h).
static const int distanceScores = 30000;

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
    // Distance scores: mateScore - ply - 2n with the winner to move,
    // mateScore - 1 - ply - 2n with the loser to move, mateScore - ply when the
    // loser is mated.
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
    const IndexRange range = classIndices(c, m);
    const long first = range.first, count = range.count;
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
          Outcome o = next[j].epSquare != noSquare ? outcomeUnknown : probeOutcome(next[j], sm);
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

long verifyTableClasses(const std::string& dir, const std::vector<int>& classes, FILE* reportTo, FILE* progressTo) {
  startSession(dir, reportTo, progressTo);
  std::string savedPath = egtbPath;
  egtbPath = sessionFolder + "\\";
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

