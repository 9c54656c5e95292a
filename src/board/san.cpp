#include "board/san.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/masks.h"
#include "board/movegen.h"
#include "board/rules.h"

// Files the castling king ends on: [wing].
static const int castlingKingFiles[2] = {6, 2};
// The letter of each piece type in a move's text: [type].
static const char pieceLetters[7] = {0, 0, 'N', 'B', 'R', 'Q', 'K'};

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

// True when move, a pseudo-legal move of side at record ply, leaves its king safe.
static bool legalAt(Board& b, Side side, Move move, int ply) {
  const int legal = makeMove(b, side, move, ply);
  unmakeMove(b, side, move, ply);
  return legal != 0;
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
// and rank (-1 when not given) and the promotion piece, or castling on a
// wing; false when unreadable.
struct SanRequest {
  int type;
  Square target;
  int fromFile;
  int fromRank;
  int promotion;
  bool castle;      // O-O or O-O-O: the castling move whose king ends on castleFile
  int castleFile;
};

static bool readCastling(const std::string& text, SanRequest& request) {
  std::string t = text;
  for (char& c : t)
    if (c == '0') c = 'O';
  if (t != "O-O" && t != "O-O-O") return false;
  request = {king, noSquare, -1, -1, 0, true, castlingKingFiles[t.size() == 5 ? longWing : shortWing]};
  return true;
}

static bool readRequest(const std::string& text, SanRequest& request) {
  if (readCastling(text, request)) return true;
  std::string t = text;
  request = {pawn, noSquare, -1, -1, 0, false, 0};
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
  if (!readRequest(withoutMarks(text), request)) {
    status = sanUnreadable;
    return 0;
  }
  generateAllMoves(b, side, 1);
  const Move* row = b.moveList[1];
  Move found = 0;
  int matches = 0;
  for (Move i = 1; i <= row[0]; i++) {
    const Move m = row[i];
    if (((m & castleFlag) != 0) != request.castle) continue;
    if (request.castle && fileOfSquare(moveTo(m)) != request.castleFile) continue;
    if (!request.castle && (moveTo(m) != request.target || movePiece(m) != request.type)) continue;
    if (request.fromFile >= 0 && fileOfSquare(moveFrom(m)) != request.fromFile) continue;
    if (request.fromRank >= 0 && rankOfSquare(moveFrom(m)) != request.fromRank) continue;
    if (m & promotionFlag) {
      const int wanted = request.promotion ? request.promotion : queen;
      if (movePromotion(m) != wanted) continue;
    } else if (request.promotion) {
      continue;
    }
    if (!legalAt(b, side, m, 1)) continue;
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

// The file, the rank or both of move's square of departure, as much as tells
// it from every other legal move of its kind to the same square.
static std::string departureText(Board& b, Side side, int ply, Move move) {
  generateAllMoves(b, side, ply);
  const Move* row = b.moveList[ply];
  bool another = false, sameFile = false, sameRank = false;
  for (Move i = 1; i <= row[0]; i++) {
    const Move m = row[i];
    if (moveFrom(m) == moveFrom(move) || moveTo(m) != moveTo(move) || movePiece(m) != movePiece(move) ||
        (m & castleFlag) || !legalAt(b, side, m, ply))
      continue;
    another = true;
    sameFile = sameFile || fileOfSquare(moveFrom(m)) == fileOfSquare(moveFrom(move));
    sameRank = sameRank || rankOfSquare(moveFrom(m)) == rankOfSquare(moveFrom(move));
  }
  const char* from = squareNames[moveFrom(move)];
  if (!another) return std::string();
  if (!sameFile) return std::string(1, from[0]);
  if (!sameRank) return std::string(1, from[1]);
  return from;
}

std::string sanText(Board& b, Side side, int ply, Move move) {
  std::string text;
  const int piece = movePiece(move);
  if (move & castleFlag) {
    text = fileOfSquare(moveTo(move)) == castlingKingFiles[shortWing] ? "O-O" : "O-O-O";
  } else {
    if (piece == pawn && (move & captureFlag)) text += squareNames[moveFrom(move)][0];
    if (piece != pawn) text += pieceLetters[piece] + departureText(b, side, ply, move);
    if (move & captureFlag) text += 'x';
    text += squareNames[moveTo(move)];
    if (move & promotionFlag) text += std::string("=") + pieceLetters[movePromotion(move)];
  }
  makeMove(b, side, move, ply);
  const Side opponent = side ^ 1;
  if (attackedBy(b.position, side, kingSquareOf(b.plyStack[ply + 1], opponent)))
    text += hasLegalMove(b, opponent, ply + 1) ? "+" : "#";
  unmakeMove(b, side, move, ply);
  return text;
}
