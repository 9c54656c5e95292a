#include "shell/pgnwrite.h"

// Lines of move text end before this column.
static const size_t lineWidth = 80;
// The glyphs that assess a move ($1 good .. $6 dubious): a move that has one
// keeps it in place of an added one.
static const int lastMoveAssessment = 6;

// One line of play being written: the ply of its next move and of its last.
struct PlayLevel {
  int nextPly;
  int lastPly;   // -1 before its first move
};

// The move text as it is written.
struct MoveTextWriter {
  std::string text;
  size_t lineStart = 0;           // where the line being written starts in text
  std::string prefix;             // written before the next token with no space ("(")
  bool numberDue = true;          // a black move gets its number ("12...")
  std::vector<PlayLevel> levels;  // the main line first, then each open variation
};

// The characters of text from first to last, a character of several bytes
// (UTF-8) counted once.
static size_t characters(const std::string& text, size_t first, size_t last) {
  size_t count = 0;
  for (size_t i = first; i < last; i++) count += ((unsigned char)text[i] & 0xC0) != 0x80;
  return count;
}

// Appends a token, after a space or at the start of a new line when it would
// reach the line's end; a token with line feeds of its own (a comment) keeps them.
static void put(MoveTextWriter& w, const std::string& text) {
  const std::string token = w.prefix + text;
  w.prefix.clear();
  const bool lineStarted = w.text.size() > w.lineStart;
  const size_t column = characters(w.text, w.lineStart, w.text.size());
  const size_t firstBreak = token.find('\n');
  const size_t firstPart = characters(token, 0, firstBreak == std::string::npos ? token.size() : firstBreak);
  // A token that starts with % must not start a line, where it would
  // escape the line.
  const bool escapes = !token.empty() && token[0] == '%';
  if (lineStarted && (column + 1 + firstPart < lineWidth || escapes)) {
    w.text += ' ';
  } else if (lineStarted) {
    w.text += '\n';
    w.lineStart = w.text.size();
  } else if (escapes) {
    w.text += ' ';
  }
  w.text += token;
  const size_t lastBreak = token.rfind('\n');
  if (lastBreak != std::string::npos) w.lineStart = w.text.size() - token.size() + lastBreak + 1;
}

// Ends the line being written, unless it is empty.
static void endLine(MoveTextWriter& w) {
  if (w.text.size() == w.lineStart) return;
  w.text += '\n';
  w.lineStart = w.text.size();
}

// Writes a move of the line being written, with its number when it is
// white's or when black's follows something other than a move.
static void putMove(MoveTextWriter& w, const std::string& text) {
  PlayLevel& level = w.levels.back();
  const int ply = level.nextPly++;
  level.lastPly = ply;
  const int number = ply / 2 + 1;
  if (ply % 2 == 0)
    put(w, std::to_string(number) + ". " + text);
  else if (w.numberDue)
    put(w, std::to_string(number) + "... " + text);
  else
    put(w, text);
  w.numberDue = false;
}

// Opens a variation: its first move stands in for the last move of the line
// around it.
static void openVariation(MoveTextWriter& w) {
  const PlayLevel& around = w.levels.back();
  const int first = around.lastPly >= 0 ? around.lastPly : around.nextPly;
  w.prefix += "(";
  w.levels.push_back({first, -1});
  w.numberDue = true;
}

static void closeVariation(MoveTextWriter& w) {
  w.levels.pop_back();
  // An empty variation: its "(" is still to be written.
  if (!w.prefix.empty()) put(w, std::string());
  w.text += ')';
  w.numberDue = true;
}

// Writes an added comment.
static void putComment(MoveTextWriter& w, const std::string& text) {
  put(w, "{ " + text + " }");
  w.numberDue = true;
}

// Writes an added variation: in place of the last move written.
static void putLine(MoveTextWriter& w, const std::vector<std::string>& line) {
  if (line.empty()) return;
  openVariation(w);
  for (const std::string& move : line) putMove(w, move);
  closeVariation(w);
}

// Writes an element of the game's own move text.
static void putElement(MoveTextWriter& w, const PgnElement& e) {
  switch (e.kind) {
    case pgnMove: putMove(w, e.text); break;
    case pgnGlyph: put(w, e.text); break;
    case pgnComment:
      put(w, "{" + e.text + "}");
      w.numberDue = true;
      break;
    case pgnLineComment:
      put(w, ";" + e.text);
      endLine(w);
      w.numberDue = true;
      break;
    case pgnEscape:
      // A "(" still to be written goes before the escaped line.
      if (!w.prefix.empty()) put(w, std::string());
      endLine(w);
      w.text += "%" + e.text;
      endLine(w);
      w.numberDue = true;
      break;
    case pgnVariationStart: openVariation(w); break;
    case pgnVariationEnd:
      if (w.levels.size() > 1) closeVariation(w);
      break;
  }
}

// True when the move's own text or a glyph right after it assesses it.
static bool moveIsAssessed(const PgnGame& game, size_t moveElement) {
  const std::string& text = game.elements[moveElement].text;
  if (!text.empty() && (text.back() == '!' || text.back() == '?')) return true;
  for (size_t e = moveElement + 1; e < game.elements.size() && game.elements[e].kind == pgnGlyph; e++) {
    const std::string& g = game.elements[e].text;
    if (g.size() == 2 && g[0] == '$' && g[1] >= '1' && g[1] - '0' <= lastMoveAssessment) return true;
  }
  return false;
}

std::string pgnTagPair(const std::string& name, const std::string& value) {
  std::string escaped;
  for (char c : value) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return "[" + name + " \"" + escaped + "\"]";
}

std::string writePgnGame(const PgnGame& game, const GameNotes& notes, int firstPly) {
  std::string out;
  for (const auto& tag : game.tags) out += pgnTagPair(tag.first, tag.second) + "\n";
  for (const auto& tag : notes.tags) out += pgnTagPair(tag.first, tag.second) + "\n";
  out += "\n";
  MoveTextWriter w;
  w.levels.push_back({firstPly, -1});
  size_t mainMove = 0;
  // The notes of the last main-line move, whose variation follows the move's own.
  const MoveNotes* pending = nullptr;
  for (size_t e = 0; e < game.elements.size(); e++) {
    const bool onMainLine = mainMove < game.moveElements.size() && game.moveElements[mainMove] == (int)e;
    if (!onMainLine) {
      putElement(w, game.elements[e]);
      continue;
    }
    if (pending) putLine(w, pending->line);
    pending = mainMove < notes.moves.size() ? &notes.moves[mainMove] : nullptr;
    std::string text = game.elements[e].text;
    if (pending && !moveIsAssessed(game, e)) text += pending->glyph;
    putMove(w, text);
    // The move's own glyphs stay beside it, the added comments follow them.
    for (; e + 1 < game.elements.size() && game.elements[e + 1].kind == pgnGlyph; e++)
      put(w, game.elements[e + 1].text);
    if (pending)
      for (const std::string& comment : pending->comments) putComment(w, comment);
    mainMove++;
  }
  if (pending) putLine(w, pending->line);
  while (w.levels.size() > 1) closeVariation(w);
  for (const std::string& comment : notes.finalComments) putComment(w, comment);
  // A game without its termination marker ends with its Result tag's, when that is one.
  const std::string tagResult = pgnTag(game, "Result");
  const bool tagIsResult = tagResult == "1-0" || tagResult == "0-1" || tagResult == "1/2-1/2";
  put(w, !game.result.empty() ? game.result : tagIsResult ? tagResult : "*");
  endLine(w);
  return out + w.text + "\n";
}
