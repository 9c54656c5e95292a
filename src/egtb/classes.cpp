/*
 * Holds the fixed table of endgame classes and two linear searches over it, one by class name and
 * one by the letters of both sides. A class number is simply the row's position in the table, so
 * both searches and code that indexes the table directly agree on it. Nothing here changes at run
 * time.
 */
#include "egtb/classes.h"

// File sizes: three-man pawnless, KPK, four-man pawnless, half a pawn class, KPKP.
static const size_t threeManBytes = 29568;
// One byte per position: 24 pawn slots times 3612 king pairs.
static const size_t kpkBytes = 86688;
// One bit per position: 462 king pairs times 4096 squares of the two other men, divided by 8.
static const size_t fourManBytes = 236544;
// 12 pawn slots * 3612 king pairs * 64 squares / 8 bits = 346752.
static const size_t halfPawnBytes = 346752;
static const size_t kpkpBytes = 693504;

// Moving a row renumbers the classes. Each AB row must precede its CD row, because endgameClassOf
// returns the first match. Rows with two files leave strong[1] and weak[1] null.
const EndgameClass endgameClasses[endgameClassCount] = {
  {"KQK", {"KQ"}, {"K"}, {"KQK.ftw", "KQK.ftb"}, 2, 0, distanceTable, threeManBytes},
  {"KRK", {"KR"}, {"K"}, {"KRK.ftw", "KRK.ftb"}, 2, 0, distanceTable, threeManBytes},
  {"KPK", {"KP"}, {"K"}, {"KPK.ftw", "KPK.ftb"}, 2, 0, distanceTable, kpkBytes},
  {"KQKQ", {"KQ"}, {"KQ"}, {"KQKQ.bbw", "KQKQ.bbb"}, 2, 0, bothWinsTable, fourManBytes},
  {"KRKR", {"KR"}, {"KR"}, {"KRKR.bbw", "KRKR.bbb"}, 2, 0, bothWinsTable, fourManBytes},
  {"KQKR", {"KQ", "KR"}, {"KR", "KQ"}, {"KQKR.bbw", "KQKR.bbb", "KRKQ.bbw", "KRKQ.bbb"}, 4, 0, bothWinsTable,
   fourManBytes},
  {"KRKN", {"KR"}, {"KN"}, {"KRKN.bbw", "KRKN.bbb"}, 2, 0, strongWinsTable, fourManBytes},
  {"KRKB", {"KR"}, {"KB"}, {"KRKB.bbw", "KRKB.bbb"}, 2, 0, strongWinsTable, fourManBytes},
  {"KQKN", {"KQ"}, {"KN"}, {"KQKN.bbw", "KQKN.bbb"}, 2, 0, strongWinsTable, fourManBytes},
  {"KQKB", {"KQ"}, {"KB"}, {"KQKB.bbw", "KQKB.bbb"}, 2, 0, strongWinsTable, fourManBytes},
  {"KBNK", {"KBN"}, {"K"}, {"KBNK.bbw", "KBNK.bbb"}, 2, 0, strongWinsTable, fourManBytes},
  {"KBBK", {"KBB"}, {"K"}, {"KBBK.bbw", "KBBK.bbb"}, 2, 0, strongWinsTable, fourManBytes},
  {"KPKNAB", {"KP"}, {"KN"}, {"KPKNAB.bbw", "KPKNAB.bbb"}, 2, 1, strongWinsTable, halfPawnBytes},
  {"KPKNCD", {"KP"}, {"KN"}, {"KPKNCD.bbw", "KPKNCD.bbb"}, 2, 2, strongWinsTable, halfPawnBytes},
  {"KPKBAB", {"KP"}, {"KB"}, {"KPKBAB.bbw", "KPKBAB.bbb"}, 2, 1, strongWinsTable, halfPawnBytes},
  {"KPKBCD", {"KP"}, {"KB"}, {"KPKBCD.bbw", "KPKBCD.bbb"}, 2, 2, strongWinsTable, halfPawnBytes},
  {"KPKRAB", {"KP", "KR"}, {"KR", "KP"}, {"KPKRAB.bbw", "KPKRAB.bbb", "KRKPAB.bbw", "KRKPAB.bbb"}, 4, 1,
   bothWinsTable, halfPawnBytes},
  {"KPKRCD", {"KP", "KR"}, {"KR", "KP"}, {"KPKRCD.bbw", "KPKRCD.bbb", "KRKPCD.bbw", "KRKPCD.bbb"}, 4, 2,
   bothWinsTable, halfPawnBytes},
  {"KPKQAB", {"KP", "KQ"}, {"KQ", "KP"}, {"KPKQAB.bbw", "KPKQAB.bbb", "KQKPAB.bbw", "KQKPAB.bbb"}, 4, 1,
   bothWinsTable, halfPawnBytes},
  {"KPKQCD", {"KP", "KQ"}, {"KQ", "KP"}, {"KPKQCD.bbw", "KPKQCD.bbb", "KQKPCD.bbw", "KQKPCD.bbb"}, 4, 2,
   bothWinsTable, halfPawnBytes},
  {"KPKP", {"KP"}, {"KP"}, {"KPKP.bbw", "KPKP.bbb"}, 2, 0, bothWinsTable, kpkpBytes},
};

// The match is exact: "KRKQ" gives -1, since those files belong to "KQKR".
int endgameClassNumber(const std::string& name) {
  for (int k = 0; k < endgameClassCount; k++)
    if (name == endgameClasses[k].name) return k;
  return -1;
}

// For "KR" against "KQ" this returns 5 (KQKR) with pair 1. On -1, pair keeps its old value.
int endgameClassOf(const std::string& strong, const std::string& weak, int& pair) {
  for (int k = 0; k < endgameClassCount; k++)
    for (int p = 0; p < endgameClasses[k].fileCount / 2; p++)
      if (strong == endgameClasses[k].strong[p] && weak == endgameClasses[k].weak[p]) {
        pair = p;
        return k;
      }
  return -1;
}
