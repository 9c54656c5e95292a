#include "shell/pgn.h"

#include <cctype>

static const int endOfInput = -1;

void startPgnReader(PgnReader& reader, std::istream& in) {
  reader.in = &in;
  reader.line = 1;
  reader.atLineStart = true;
  reader.pending = -1;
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
  return c;
}

// Hands back one character (never a line feed) to be read again.
static void handBack(PgnReader& r, int c) { r.pending = c; }

static void skipRestOfLine(PgnReader& r) {
  int c;
  do c = nextChar(r);
  while (c != '\n' && c != endOfInput);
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
    if (c != '\n' && c != endOfInput) skipRestOfLine(r);
    return;
  }
  game.tags.push_back({name, value});
}

static bool isResult(const std::string& t) {
  return t == "1-0" || t == "0-1" || t == "1/2-1/2" || t == "*";
}

// The move text in a token, without a leading move number ("12.", "12...");
// empty when the token holds nothing else (a number, dots, "!?").
static std::string moveInToken(const std::string& token) {
  size_t i = 0;
  while (i < token.size() && std::isdigit((unsigned char)token[i])) i++;
  size_t dots = i;
  while (dots < token.size() && token[dots] == '.') dots++;
  std::string rest = dots > i || i == token.size() ? token.substr(dots) : token;
  if (rest.find_first_not_of("!?") == std::string::npos) return std::string();
  return rest;
}

bool nextPgnGame(PgnReader& r, PgnGame& game) {
  game = PgnGame();
  game.firstLine = 0;
  bool started = false;     // a tag or a move text was read
  bool inMoves = false;     // the move text has begun
  int depth = 0, variationLine = 0;
  for (;;) {
    const bool lineStart = r.atLineStart;
    const int c = nextChar(r);
    if (c == endOfInput) {
      if (depth > 0) addProblem(r, variationLine, "variation not closed");
      return started;
    }
    if (isSpace(c)) continue;
    if (!started) game.firstLine = r.line;
    if (c == '%' && lineStart) {
      skipRestOfLine(r);
      continue;
    }
    if (c == ';') {
      skipRestOfLine(r);
      continue;
    }
    if (c == '{') {
      const int line = r.line;
      int d;
      do d = nextChar(r);
      while (d != '}' && d != endOfInput);
      if (d == endOfInput) addProblem(r, line, "comment not closed");
      continue;
    }
    if (c == '[') {
      if (inMoves) {
        // A tag after the moves starts the next game; this one had no result.
        if (depth > 0) addProblem(r, variationLine, "variation not closed");
        handBack(r, c);
        return true;
      }
      started = true;
      readTagPair(r, game);
      continue;
    }
    started = true;
    inMoves = true;
    if (c == '(') {
      if (depth++ == 0) variationLine = r.line;
      continue;
    }
    if (c == ')') {
      if (depth == 0) addProblem(r, r.line, "\")\" without \"(\", ignored");
      else depth--;
      continue;
    }
    if (c == ']' || c == '}') {
      addProblem(r, r.line, std::string("stray \"") + (char)c + "\", ignored");
      continue;
    }
    // A token: an annotation glyph ($n), a move number, a move or a result.
    const int line = r.line;
    std::string token(1, (char)c);
    int d = nextChar(r);
    while (!endsToken(d)) {
      token += (char)d;
      d = nextChar(r);
    }
    if (d != endOfInput && d != '\n') handBack(r, d);
    else if (d == '\n') r.atLineStart = true;
    if (c == '$' || depth > 0) continue;
    if (isResult(token)) {
      game.result = token;
      return true;
    }
    const std::string move = moveInToken(token);
    if (move.empty()) continue;
    game.moves.push_back(move);
    game.moveLines.push_back(line);
  }
}

std::string pgnTag(const PgnGame& game, const std::string& name) {
  for (const auto& tag : game.tags)
    if (tag.first == name) return tag.second;
  return std::string();
}
