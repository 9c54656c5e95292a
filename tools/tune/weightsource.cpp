#include "tune/weightsource.h"

#include <string>
#include <vector>

#include "eval/trace.h"

static std::string pairText(const ScorePair& p) {
  return "{" + std::to_string(p.mg) + ", " + std::to_string(p.eg) + "}";
}

// Writes texts as a board, eight to a line, each with its comma, right-aligned
// to the widest.
static void writeBoard(std::ostream& out, const std::vector<std::string>& texts) {
  size_t width = 0;
  for (const std::string& t : texts) width = std::max(width, t.size() + 1);
  for (int rank = 0; rank < 8; rank++) {
    out << "   ";
    for (int file = 0; file < 8; file++) {
      const std::string cell = texts[8 * rank + file] + ",";
      out << ' ' << std::string(width - cell.size(), ' ') << cell;
    }
    out << "\n";
  }
}

void writeWeightSource(std::ostream& out, const ScorePair* weights) {
  out << "// The evaluation's numbers, written by kalvo-tune: the weights of the linear\n"
         "// terms as {middlegame, endgame} pairs, then the numbers kept out of the fit.\n"
         "#include \"eval/weights.h\"\n"
         "\n"
         "const ScorePair evalWeights[weightCount] = {\n";
  for (int g = 0; g < weightGroupCount; g++) {
    const WeightGroup& group = weightGroups[g];
    std::vector<std::string> texts;
    for (int i = 0; i < group.count; i++) texts.push_back(pairText(weights[group.first + i]));
    if (group.count == 1) {
      out << "    // " << group.name << "\n    " << texts[0] << ",\n";
    } else if (group.count == 8) {
      out << "    // " << group.name << ", ranks 1 to 8\n    ";
      for (int i = 0; i < 8; i++) out << texts[i] << (i < 7 ? ", " : ",\n");
    } else {
      out << "    // " << group.name << ", a board: rank 8 on top\n";
      writeBoard(out, texts);
    }
  }
  out << "};\n";
  bool lastWasNumber = false;
  for (int f = 0; f < fixedNumbersCount; f++) {
    const FixedNumbers& n = fixedNumbers[f];
    const bool number = n.count == 1 && !n.board;
    if (!(number && lastWasNumber)) out << "\n";
    lastWasNumber = number;
    if (n.board) {
      // The table is held by square; the board shows rank 8 first.
      std::vector<std::string> texts;
      for (int i = 0; i < 64; i++) texts.push_back(std::to_string(n.values[i ^ 56]));
      out << "constexpr SquareTable " << n.name << " = fromBoard({\n";
      writeBoard(out, texts);
      out << "});\n";
    } else if (number) {
      out << "const int " << n.name << " = " << n.values[0] << ";\n";
    } else {
      out << "const int " << n.name << "[" << n.count << "] = {";
      for (int i = 0; i < n.count; i++) out << (i ? ", " : "") << n.values[i];
      out << "};\n";
    }
  }
}
