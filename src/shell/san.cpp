#include "shell/san.h"

#include "board/makemove.h"
#include "board/movegen.h"

// Squares of the castling king's two-square moves: [side][0 short, 1 long].
static const Square castleTargets[2][2] = {{6, 2}, {62, 58}};
static const Square kingHomes[2] = {4, 60};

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
