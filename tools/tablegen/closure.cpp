#include "tablegen/closure.h"

#include <utility>

// Materials (as letter pairs for white and black) after one capture or promotion.
static std::vector<std::pair<std::string, std::string>> conversionsOf(const std::string& a, const std::string& b) {
  std::vector<std::pair<std::string, std::string>> out;
  std::vector<int> side[2] = {kindsOfLetters(a), kindsOfLetters(b)};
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
          std::string mineLetters = lettersOfKinds(kinds[v]), theirLetters = lettersOfKinds(t);
          if (s == 0) out.push_back({mineLetters, theirLetters});
          else out.push_back({theirLetters, mineLetters});
        }
      }
    }
  }
  return out;
}

void requireMaterial(const std::string& strong, const std::string& weak, std::vector<Material*>& order) {
  if (cannotWin(strong, weak)) return;
  Material& m = addMaterial(strong, weak);
  for (Material* done : order)
    if (done == &m) return;
  for (auto& conv : conversionsOf(strong, weak)) {
    requireMaterial(conv.first, conv.second, order);
    requireMaterial(conv.second, conv.first, order);
  }
  for (Material* done : order)
    if (done == &m) return;
  order.push_back(&m);
}
