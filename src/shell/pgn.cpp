#include "shell/pgn.h"

#include <cctype>

// What nextChar returns at the end of the input.
static const int endOfInput = -1;

void startPgnReader(PgnReader& reader, std::istream& in) {
  reader.in = &in;
  reader.line = 1;
  reader.atLineStart = true;
  reader.pending = -1;
  reader.text.clear();
  reader.problems.clear();
  // A byte-order mark before the first tag is not part of the text.
  static const unsigned char byteOrderMark[3] = {0xEF, 0xBB, 0xBF};
  for (unsigned char b : byteOrderMark) {
    if (in.peek() != b) break;
    in.get();
  }
}

static int nextChar(PgnReader& r) {
  int c;
  if (r.pending >= 0) {
    c = r.pending;
    r.pending = -1;
  } else {
    c = r.in->rdbuf() ? r.in->rdbuf()->sbumpc() : std::char_traits<char>::eof();
    if (c == std::char_traits<char>::eof()) return endOfInput;
  }
  r.atLineStart = c == '\n';
  if (c == '\n') r.line++;
  r.text += (char)c;
  return c;
}

// Hands back one character (never a line feed) to be read again.
static void handBack(PgnReader& r, int c) {
  r.pending = c;
  r.text.pop_back();
}

// The rest of the line, without its line feed.
static std::string restOfLine(PgnReader& r) {
  std::string text;
  for (int c = nextChar(r); c != '\n' && c != endOfInput; c = nextChar(r)) text += (char)c;
  return text;
}

static void addProblem(PgnReader& r, int line, const std::string& message) {
  r.problems.push_back({line, message});
}

static bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Characters that end a move token.
static bool endsToken(int c) {
  return c == endOfInput || isSpace(c) || c == '{' || c == '}' || c == '(' || c == ')' ||
         c == '[' || c == ']' || c == ';' || c == '$';
}

// Reads a tag pair after its "[": a name, a quoted value, "]". A pair that is
// not complete on its line is reported and dropped.
static void readTagPair(PgnReader& r, PgnGame& game) {
  const int line = r.line;
  std::string name, value;
  int c = nextChar(r);
  while (c == ' ' || c == '\t') c = nextChar(r);
  while (c != endOfInput && (std::isalnum(c) || c == '_' || c == '-')) {
    name += (char)c;
    c = nextChar(r);
  }
  while (c == ' ' || c == '\t') c = nextChar(r);
  bool ok = !name.empty() && c == '"';
  if (ok) {
    for (;;) {
      c = nextChar(r);
      if (c == '\\') c = nextChar(r);
      else if (c == '"') break;
      if (c == '\n' || c == endOfInput) {
        ok = false;
        break;
      }
      value += (char)c;
    }
  }
  if (ok) {
    c = nextChar(r);
    while (c == ' ' || c == '\t') c = nextChar(r);
    ok = c == ']';
  }
  if (!ok) {
    addProblem(r, line, "tag pair not in the form [Name \"value\"], ignored");
    if (c != '\n' && c != endOfInput) restOfLine(r);
    return;
  }
  game.tags.push_back({name, value});
}

static bool isResult(const std::string& t) {
  return t == "1-0" || t == "0-1" || t == "1/2-1/2" || t == "*";
}

// The move text in a token, without the move numbers before it ("12.",
// "12...", "..."); empty when the token holds nothing else (numbers, dots).
static std::string moveInToken(const std::string& token) {
  size_t start = 0;
  for (;;) {
    size_t digits = start;
    while (digits < token.size() && std::isdigit((unsigned char)token[digits])) digits++;
    size_t dots = digits;
    while (dots < token.size() && token[dots] == '.') dots++;
    if (dots == digits) return digits == token.size() ? std::string() : token.substr(start);
    start = dots;
  }
}

int suffixGlyph(const std::string& text) {
  static const char* const suffixes[7] = {"", "!", "?", "!!", "??", "!?", "?!"};
  for (int n = 1; n <= 6; n++)
    if (text == suffixes[n]) return n;
  return 0;
}

// Reads a comment after its "{", to its "}".
static std::string readComment(PgnReader& r) {
  const int line = r.line;
  std::string text;
  int c = nextChar(r);
  while (c != '}' && c != endOfInput) {
    text += (char)c;
    c = nextChar(r);
  }
  if (c == endOfInput) addProblem(r, line, "comment not closed");
  return text;
}

// Reads a token from its first character: a glyph ($n), a move number, a
// move or a result.
static std::string readToken(PgnReader& r, int c) {
  std::string token(1, (char)c);
  int d = nextChar(r);
  while (!endsToken(d)) {
    token += (char)d;
    d = nextChar(r);
  }
  if (d != endOfInput && d != '\n') handBack(r, d);
  else if (d == '\n') r.atLineStart = true;
  return token;
}

// Adds a token of the move text at depth to the game: a glyph, a suffix
// annotation written alone (as its glyph) or a move; numbers are left out.
static void addToken(PgnReader& r, PgnGame& game, const std::string& token, int line, int depth) {
  if (token[0] == '$') {
    game.elements.push_back({pgnGlyph, token, line, depth});
    return;
  }
  const std::string move = moveInToken(token);
  if (move.empty()) return;
  // A suffix annotation written alone: its glyph; other runs of ! and ? as written.
  if (move.find_first_not_of("!?") == std::string::npos) {
    const int glyph = suffixGlyph(move);
    game.elements.push_back({pgnGlyph, glyph ? "$" + std::to_string(glyph) : move, line, depth});
    return;
  }
  if (isResult(move)) {
    addProblem(r, line, "result \"" + move + "\" inside a variation, ignored");
    return;
  }
  game.elements.push_back({pgnMove, move, line, depth});
  if (depth > 0) return;
  game.moves.push_back(move);
  game.moveLines.push_back(line);
  game.moveElements.push_back((int)game.elements.size() - 1);
  game.comments.emplace_back();
}

// The game's text, its surrounding white space left out.
static std::string trimmedText(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") + 1 - first);
}

// The game read so far is complete: its text.
static bool endGame(PgnReader& r, PgnGame& game, bool started) {
  game.text = trimmedText(r.text);
  return started;
}

bool nextPgnGame(PgnReader& r, PgnGame& game) {
  game = PgnGame();
  game.firstLine = 0;
  r.text.clear();
  bool started = false;     // a tag or a move text was read
  bool inMoves = false;     // the move text has begun
  int depth = 0, variationLine = 0;
  for (;;) {
    const bool lineStart = r.atLineStart;
    const int c = nextChar(r);
    if (c == endOfInput) {
      if (depth > 0) addProblem(r, variationLine, "variation not closed");
      return endGame(r, game, started);
    }
    if (isSpace(c)) continue;
    if (!started) game.firstLine = r.line;
    if (c == '[' && !inMoves) {
      started = true;
      readTagPair(r, game);
      continue;
    }
    if (c == '[') {
      // A tag after the moves starts the next game; this one had no result.
      if (depth > 0) addProblem(r, variationLine, "variation not closed");
      handBack(r, c);
      return endGame(r, game, true);
    }
    const int line = r.line;
    // Escaped lines and line comments alone start no game.
    if (c == '%' && lineStart) {
      game.elements.push_back({pgnEscape, restOfLine(r), line, depth});
      continue;
    }
    if (c == ';') {
      game.elements.push_back({pgnLineComment, restOfLine(r), line, depth});
      continue;
    }
    started = true;
    inMoves = true;
    if (c == '{') {
      const std::string text = readComment(r);
      game.elements.push_back({pgnComment, text, line, depth});
      // A comment on a move of the main line: engines put their score there.
      if (depth == 0 && !game.comments.empty() && game.comments.back().empty()) game.comments.back() = text;
    } else if (c == '(') {
      if (depth == 0) variationLine = line;
      game.elements.push_back({pgnVariationStart, std::string(), line, depth++});
    } else if (c == ')') {
      if (depth == 0) addProblem(r, line, "\")\" without \"(\", ignored");
      else game.elements.push_back({pgnVariationEnd, std::string(), line, --depth});
    } else if (c == ']' || c == '}') {
      addProblem(r, line, std::string("stray \"") + (char)c + "\", ignored");
    } else {
      const std::string token = readToken(r, c);
      if (depth == 0 && isResult(moveInToken(token))) {
        game.result = moveInToken(token);
        return endGame(r, game, true);
      }
      addToken(r, game, token, line, depth);
    }
  }
}

std::string pgnTag(const PgnGame& game, const std::string& name) {
  for (const auto& tag : game.tags)
    if (tag.first == name) return tag.second;
  return std::string();
}
