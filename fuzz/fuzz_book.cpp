// Book files of any bytes, as book.bk and as a Polyglot book: loaded and
// probed along a short game, with the weighted choice and the move built
// from every candidate.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "board/output.h"
#include "board/validate.h"
#include "search/init.h"
#include "shell/book.h"
#include "shell/fen.h"
#include "shell/gamemove.h"
#include "shell/polyglot.h"
#include "shell/shellstate.h"

// The book file of every run, in the temporary folder, removed at exit.
static std::string bookName;

static void removeBookFile() { remove(bookName.c_str()); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string sink;
  static bool ready = false;
  if (!ready) {
    initTables();
    outputCapture = &sink;
    const char* dir = getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : P_tmpdir) + "/kalvo-fuzz-book-XXXXXX";
    const int fd = mkstemp(&pattern[0]);
    if (fd < 0) abort();
    close(fd);
    bookName = pattern;
    atexit(removeBookFile);
    ready = true;
  }
  sink.clear();
  const std::string& name = bookName;
  std::ofstream(name, std::ios::binary).write((const char*)data, (std::streamsize)size);
  if (!loadBookFile(name)) abort();
  setUpGamePosition(startPositionFen);
  game.moveHistory.clear();
  const char* const line[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"};
  for (int n = 0; n <= 5; n++) {
    const int total = probeBook(n);
    int sum = 0;
    for (const BookCandidate& slot : session.book.candidates) {
      sum += slot.count;
      if (slot.key != 0 && !validateMove(game.board, game.board.position.sideToMove, bookMoveFromKey(slot.key), 1)) abort();
    }
    if (sum != total) abort();
    if (total > 0 && pickBookCandidate(total) == 0) abort();
    if (n < 5 && !applyMoveText(line[n])) abort();
  }
  // The same bytes as a Polyglot book: whatever the entries say, only legal
  // moves come out, for the positions of the line and for every entry's move.
  std::vector<PolyglotEntry> entries;
  std::string why;
  if (readPolyglotBook(name, entries, why) == entries.empty()) abort();
  setUpGamePosition(startPositionFen);
  for (int n = 0; n <= 5; n++) {
    Move moves[256];
    int weights[256];
    const int count = polyglotBookMoves(entries, moves, weights, 256);
    for (int i = 0; i < count; i++)
      if (weights[i] <= 0 || !validateMove(game.board, game.board.position.sideToMove, moves[i], 1)) abort();
    for (const PolyglotEntry& e : entries) {
      const Move m = polyglotMoveOnBoard(e.move);
      if (m != 0 && !validateMove(game.board, game.board.position.sideToMove, m, 1)) abort();
    }
    if (n < 5 && !applyMoveText(line[n])) abort();
  }
  return 0;
}
