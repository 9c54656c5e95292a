#include "book/notation.h"

#include <cctype>

#include "board/makemove.h"
#include "board/movegen.h"

// What nextChar returns at the end of the input.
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
      std::string text;
      int d = nextChar(r);
      while (d != '}' && d != endOfInput) {
        text += (char)d;
        d = nextChar(r);
      }
      if (d == endOfInput) addProblem(r, line, "comment not closed");
      // A comment on a move of the main line: engines put their score there.
      if (depth == 0 && !game.comments.empty() && game.comments.back().empty()) game.comments.back() = text;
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
    game.comments.emplace_back();
  }
}

std::string pgnTag(const PgnGame& game, const std::string& name) {
  for (const auto& tag : game.tags)
    if (tag.first == name) return tag.second;
  return std::string();
}

// ---------------------------------------------------------------------------
// Moves in standard algebraic notation.

// Squares of the castling king's two-square moves: [side][0 short, 1 long].
static const Square castleTargets[2][2] = {{G1, C1}, {G8, C8}};
static const Square kingHomes[2] = {E1, E8};

static int pieceOfLetter(char c) {
  switch (c) {
    case 'N': return knight;
    case 'B': return bishop;
    case 'R': return rook;
    case 'Q': return queen;
    case 'K': return king;
    default: return 0;
  }
}

// The move text without the marks that follow it: + # ! ? and "e.p.".
static std::string withoutMarks(std::string text) {
  if (text.size() > 4 && text.compare(text.size() - 4, 4, "e.p.") == 0) text.resize(text.size() - 4);
  while (!text.empty()) {
    const char c = text.back();
    if (c != '+' && c != '#' && c != '!' && c != '?') break;
    text.pop_back();
  }
  return text;
}

// What the text asks for: the moving type, the target, optional from file
// and rank (-1 when not given) and the promotion piece; false when unreadable.
struct SanRequest {
  int type;
  Square target;
  int fromFile;
  int fromRank;
  int promotion;
  bool castle;   // the king's two-square move
};

static bool readCastling(const std::string& text, Side side, SanRequest& request) {
  std::string t = text;
  for (char& c : t)
    if (c == '0') c = 'O';
  if (t != "O-O" && t != "O-O-O") return false;
  request = {king, castleTargets[side][t.size() == 5 ? 1 : 0], fileOfSquare(kingHomes[side]),
             rankOfSquare(kingHomes[side]), 0, true};
  return true;
}

static bool readRequest(const std::string& text, Side side, SanRequest& request) {
  if (readCastling(text, side, request)) return true;
  std::string t = text;
  request = {pawn, noSquare, -1, -1, 0, false};
  // Promotion piece at the end: "e8=Q", or "e8Q" as some programs write it.
  if (t.size() >= 3) {
    const int promo = pieceOfLetter(t.back());
    const char before = t[t.size() - 2];
    if (promo >= knight && promo <= queen && (before == '=' || (before >= '1' && before <= '8'))) {
      request.promotion = promo;
      t.pop_back();
      if (t.back() == '=') t.pop_back();
    }
  }
  if (t.size() < 2) return false;
  const char fileChar = t[t.size() - 2], rankChar = t[t.size() - 1];
  if (fileChar < 'a' || fileChar > 'h' || rankChar < '1' || rankChar > '8') return false;
  request.target = 8 * (rankChar - '1') + (fileChar - 'a');
  size_t i = 0;
  const size_t end = t.size() - 2;
  if (i < end && pieceOfLetter(t[i])) request.type = pieceOfLetter(t[i++]);
  // Disambiguation: a file, a rank or both, then an optional capture mark.
  if (i < end && t[i] >= 'a' && t[i] <= 'h') request.fromFile = t[i++] - 'a';
  if (i < end && t[i] >= '1' && t[i] <= '8') request.fromRank = t[i++] - '1';
  if (i < end && (t[i] == 'x' || t[i] == ':')) i++;
  if (i != end) return false;
  if (request.promotion && request.type != pawn) return false;
  return true;
}

Move moveFromSan(Board& b, const std::string& text, int& status) {
  const Side side = b.position.sideToMove;
  SanRequest request;
  if (!readRequest(withoutMarks(text), side, request)) {
    status = sanUnreadable;
    return 0;
  }
  generateAllMoves(b, side, 1);
  const Move* row = b.moveList[1];
  Move found = 0;
  int matches = 0;
  for (Move i = 1; i <= row[0]; i++) {
    const Move m = row[i];
    if (moveTo(m) != request.target || movePiece(m) != request.type) continue;
    if (request.fromFile >= 0 && fileOfSquare(moveFrom(m)) != request.fromFile) continue;
    if (request.fromRank >= 0 && rankOfSquare(moveFrom(m)) != request.fromRank) continue;
    if (((m & castleFlag) != 0) != request.castle) continue;
    if (m & promotionFlag) {
      const int wanted = request.promotion ? request.promotion : queen;
      if (movePromotion(m) != wanted) continue;
    } else if (request.promotion) {
      continue;
    }
    const int legal = makeMove(b, side, m, 1);
    unmakeMove(b, side, m, 1);
    if (!legal) continue;
    matches++;
    found = m;
  }
  if (matches == 1) {
    status = sanFound;
    return found;
  }
  status = matches == 0 ? sanIllegal : sanAmbiguous;
  return 0;
}

const char* sanStatusText(int status) {
  switch (status) {
    case sanFound: return "found";
    case sanUnreadable: return "not a move";
    case sanIllegal: return "illegal move";
    default: return "ambiguous move";
  }
}
