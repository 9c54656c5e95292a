#include "shell/book.h"

#include <sys/stat.h>

#include <cstdio>
#include <random>
#include <vector>

#include "board/board.h"
#include "shell/gamemove.h"
#include "shell/shellstate.h"

// Zero bytes after the file's bytes, so that a truncated last line ends.
static const int bookPadding = 51;
// The scan reads up to the file size plus this many bytes.
static const int bookScanExtra = 50;
// Bytes read per block while loading.
static const size_t bookReadBlock = 4096;
// Larger files are read only up to here; the rest is ignored.
static const long maxBookBytes = 64L * 1024 * 1024;

// Byte i of the image, 0 outside it, so that no scan reads past its end.
static int bookByte(long i) {
  return i >= 0 && i < (long)session.book.image.size() ? session.book.image[(size_t)i] : 0;
}

int bookCodeToSquare(int code) {
  const int file = code / 10, rank = code % 10;
  if (file < 1 || file > 8 || rank < 1 || rank > 8) return -1;
  return 8 * (rank - 1) + (file - 1);
}

int bookSquareCode(Square s) { return 10 * (fileOfSquare(s) + 1) + rankOfSquare(s) + 1; }

// Key of the move whose two bytes start at j; -1 when either byte is not a
// square code or both name the same square.
static int bookKeyAt(long j) {
  const int from = bookCodeToSquare(bookByte(j));
  const int to = bookCodeToSquare(bookByte(j + 1));
  if (from < 0 || to < 0 || from == to) return -1;
  return from + 256 * to;
}

bool loadBookFile(const std::string& fileName) {
  session.book.image.clear();
  session.book.length = -1;
  struct stat info;
  if (stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  FILE* file = fopen(fileName.c_str(), "rb");
  if (!file) return false;
  long size = (long)info.st_size;
  if (size > maxBookBytes) size = maxBookBytes;
  std::vector<unsigned char> image((size_t)size + bookPadding, 0);
  long got = 0;
  bool failed = false;
  while (got < size) {
    const size_t want = (size_t)(size - got) < bookReadBlock ? (size_t)(size - got) : bookReadBlock;
    const size_t n = fread(image.data() + got, 1, want, file);
    got += (long)n;
    if (n < want) {
      failed = ferror(file) != 0;
      break;
    }
  }
  fclose(file);
  if (failed) return false;
  // A file that shrank while being read keeps zeros after what arrived.
  session.book.image.swap(image);
  session.book.length = size + bookScanExtra;
  return true;
}

bool loadBook() { return loadBookFile(bookFileName); }

// Adds one matching continuation to the candidate slots; returns 1 when it
// was counted.
static int addCandidate(int key) {
  for (int i = 0; i < bookCandidateSlots; i++) {
    BookCandidate& slot = session.book.candidates[i];
    if (slot.key == key) {
      slot.count++;
      return 1;
    }
    if (slot.key == 0) {
      if (bookMoveFromKey(key) == 0) return 0;
      slot.key = key;
      slot.count = 1;
      return 1;
    }
  }
  return 0;   // every slot is taken by another move
}

int probeBook(int n) {
  for (BookCandidate& slot : session.book.candidates) slot = {0, 0};
  if (n < 0) n = 0;
  if (n > (int)game.moveHistory.size()) n = (int)game.moveHistory.size();
  int total = 0;
  long j = 1;
  while (j <= session.book.length) {
    const long lineStart = j;
    // 1. Compare the first n moves of the line with the game.
    bool matches = true;
    for (int k = 0; k < n; k++) {
      if (bookKeyAt(j) != game.moveHistory[(size_t)k]) {
        matches = false;
        break;
      }
      j += 2;
    }
    // 2. The next move of a matching line is a candidate.
    if (matches && j < session.book.length && bookByte(j) != 0 && bookByte(j + 1) != 0) {
      const int key = bookKeyAt(j);
      if (key >= 0) total += addCandidate(key);
    }
    // 3. Skip to the zero byte that ends the line. The scan restarts at the
    // line's start so that an odd byte count cannot hide the end.
    j = lineStart;
    while (j <= session.book.length && bookByte(j) != 0) j++;
    j++;
  }
  return total;
}

int bookCandidateAt(int r) {
  for (int i = 0; i < bookCandidateSlots; i++) {
    if (r < session.book.candidates[i].count) return session.book.candidates[i].key;
    r -= session.book.candidates[i].count;
  }
  return 0;
}

int pickBookCandidate(int total) {
  if (total < 1) return 0;
  std::uniform_int_distribution<int> draw(0, total - 1);
  return bookCandidateAt(draw(session.book.random));
}

Move bookMoveFromKey(int key) {
  if (key <= 0) return 0;
  const Square from = key % 256, to = key / 256;
  if (from > 63 || to > 63) return 0;
  return findLegalMove(from, to, queen);
}

void seedBookRandom(unsigned seed) { session.book.random.seed(seed); }

// The men of the standard start position: [pieceSetByIndex order].
static const Bitboard startPieces[pieceSetCount] = {
    0x000000000000FF00ull, 0x00FF000000000000ull, 0x0000000000000042ull, 0x4200000000000000ull,
    0x0000000000000024ull, 0x2400000000000000ull, 0x0000000000000081ull, 0x8100000000000000ull,
    0x0000000000000008ull, 0x0800000000000000ull, 0x0000000000000010ull, 0x1000000000000000ull};

// True when the game was set up in the standard start position with the
// castling of chess: in Chess960 the only games the books know.
static bool gameFromStandardStart() {
  if (game.recordTop < 0) return false;
  const GameRecord& r = game.records[0];
  for (int i = 0; i < pieceSetCount; i++)
    if (r.pieces[i] != startPieces[i]) return false;
  return r.side == white && r.castleRights == allRights && castlingIsStandard(game.board.castling, allRights);
}

Move chooseBookMove() {
  BookState& book = session.book;
  if (session.chess960 && !gameFromStandardStart()) return 0;
  if (book.polyglotChosen) {
    Move moves[maxMovesPerPly];
    int weights[maxMovesPerPly];
    const int n = polyglotBookMoves(book.polyglot, moves, weights, maxMovesPerPly);
    long total = 0;
    for (int i = 0; i < n; i++) total += weights[i];
    if (total == 0) return 0;
    long r = std::uniform_int_distribution<long>(0, total - 1)(book.random);
    for (int i = 0; i < n; i++) {
      if (r < weights[i]) return moves[i];
      r -= weights[i];
    }
    return 0;
  }
  const int total = session.bookActive ? probeBook((int)game.moveHistory.size()) : 0;
  const Move move = total > 1 ? bookMoveFromKey(pickBookCandidate(total)) : 0;
  if (move == 0) session.bookActive = false;
  return move;
}
