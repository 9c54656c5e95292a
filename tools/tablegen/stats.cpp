#include "tablegen/stats.h"

#include "tablegen/materials.h"
#include "tablegen/session.h"

// Positions, wins, draws and losses of the side to move in one file of a class.
struct FileStats {
  long positions = 0, wins = 0, draws = 0, losses = 0;
};

static FileStats statsOf(const EndgameClass& c, int pair, int file) {
  FileStats s;
  Material* m = findMaterial(c.strong[pair], c.weak[pair]);
  Material* reverse = findMaterial(c.weak[pair], c.strong[pair]);
  const IndexRange range = classIndices(c, *m);
  TableBoard b;
  for (long i = range.first; i < range.first + range.count; i++) {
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

void printStats(const EndgameClass& c) {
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
