// The opening book: probing, the weighted choice, damaged books and the
// book's part in the engine's move.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "board/output.h"
#include "search/limits.h"
#include "search/think.h"
#include "search/timecontrol.h"
#include "shell/book.h"
#include "shell/engineturn.h"
#include "shell/shellstate.h"
#include "test_support.h"

static std::string fixturePath(const std::string& name) { return std::string(KALVO_FIXTURES_DIR) + "/" + name; }

// Runs a UCI "position" command with these arguments.
static void setPosition(const std::string& arguments) {
  session.protocol = uciProtocol;
  runCommand("position " + arguments);
}

// Book key of a move text such as "e2e4".
static int keyOf(const char* text) { return squareFromName(text) + 256 * squareFromName(text + 2); }

// Writes bytes to a file of the test and loads it as the book.
static bool loadBookBytes(const std::string& bytes) {
  const std::string name = testFilePath("book_probe_", ".bk");
  std::ofstream(name, std::ios::binary) << bytes;
  return loadBookFile(name);
}

// Book bytes of a line of move texts: two square codes per move and a zero.
static std::string lineBytes(std::initializer_list<const char*> moves) {
  std::string bytes;
  for (const char* m : moves) {
    bytes += (char)bookSquareCode(squareFromName(m));
    bytes += (char)bookSquareCode(squareFromName(m + 2));
  }
  return bytes + '\0';
}

static std::string playEngineMoveOutput() {
  session.time.mode = fixedTimePerMove;
  session.time.moveTime = 1000;
  session.depthLimited = true;
  session.depthLimit = 3;
  session.searchRequested = true;
  std::string out;
  outputCapture = &out;
  playEngineMove();
  outputCapture = nullptr;
  return out;
}

TEST(BookProbe, SquareCodes) {
  EXPECT_EQ(bookSquareCode(squareFromName("a1")), 11);
  EXPECT_EQ(bookSquareCode(squareFromName("h1")), 81);
  EXPECT_EQ(bookSquareCode(squareFromName("e2")), 52);
  EXPECT_EQ(bookSquareCode(squareFromName("h8")), 88);
  EXPECT_EQ(bookCodeToSquare(54), squareFromName("e4"));
  for (int code : {0, 9, 10, 19, 20, 89, 90, 91, 99, 255}) EXPECT_EQ(bookCodeToSquare(code), -1) << code;
}

// Lines e2e4 e7e5, e2e4 c7c5, d2d4 d7d5.
TEST(BookProbe, ThreeLineBook) {
  initTestEngine();
  ASSERT_TRUE(loadBookFile(fixturePath("book_three_lines.bk")));
  setPosition("startpos");
  EXPECT_EQ(probeBook(0), 3);
  EXPECT_EQ(session.book.candidates[0].key, keyOf("e2e4"));
  EXPECT_EQ(session.book.candidates[0].count, 2);
  EXPECT_EQ(session.book.candidates[1].key, keyOf("d2d4"));
  EXPECT_EQ(session.book.candidates[1].count, 1);
  EXPECT_EQ(session.book.candidates[2].key, 0);
  EXPECT_EQ(bookCandidateAt(0), keyOf("e2e4"));
  EXPECT_EQ(bookCandidateAt(1), keyOf("e2e4"));
  EXPECT_EQ(bookCandidateAt(2), keyOf("d2d4"));
  EXPECT_EQ(bookCandidateAt(3), 0);

  setPosition("startpos moves e2e4");
  ASSERT_EQ(game.moveHistory.size(), 1u);
  EXPECT_EQ(probeBook(1), 2);
  EXPECT_EQ(bookCandidateAt(0), keyOf("e7e5"));
  EXPECT_EQ(bookCandidateAt(1), keyOf("c7c5"));
  EXPECT_EQ(session.book.candidates[0].count, 1);
  EXPECT_EQ(session.book.candidates[1].count, 1);

  // Past the end of every line nothing matches.
  setPosition("startpos moves e2e4 e7e5");
  EXPECT_EQ(probeBook(2), 0);
}

TEST(BookProbe, ChoiceFollowsTheCounts) {
  initTestEngine();
  ASSERT_TRUE(loadBookFile(fixturePath("book_three_lines.bk")));
  setPosition("startpos");
  ASSERT_EQ(probeBook(0), 3);
  seedBookRandom(12345);
  int kingPawn = 0, queenPawn = 0;
  for (int i = 0; i < 3000; i++) {
    const int key = pickBookCandidate(3);
    if (key == keyOf("e2e4")) kingPawn++;
    else if (key == keyOf("d2d4")) queenPawn++;
    else ADD_FAILURE() << "key " << key;
  }
  EXPECT_GT(kingPawn, 1800);
  EXPECT_LT(kingPawn, 2200);
  EXPECT_EQ(kingPawn + queenPawn, 3000);
  EXPECT_EQ(pickBookCandidate(0), 0);
}

TEST(BookProbe, ShorterLineDoesNotDisturbTheNext) {
  initTestEngine();
  ASSERT_TRUE(loadBookBytes(std::string(1, '\0') + lineBytes({"e2e4"}) +
                            lineBytes({"e2e4", "e7e5", "g1f3"}) + lineBytes({"e2e4", "e7e5"}) +
                            lineBytes({"e2e4", "e7e5", "b1c3", "g8f6"})));
  setPosition("startpos moves e2e4 e7e5");
  EXPECT_EQ(probeBook(2), 2);
  EXPECT_EQ(bookCandidateAt(0), keyOf("g1f3"));
  EXPECT_EQ(bookCandidateAt(1), keyOf("b1c3"));
  setPosition("startpos moves e2e4 e7e5 b1c3");
  EXPECT_EQ(probeBook(3), 1);
  EXPECT_EQ(bookCandidateAt(0), keyOf("g8f6"));
}

TEST(BookProbe, InvalidContinuationsAreNotCounted) {
  initTestEngine();
  // e2e5 and a knight jump onto an own man do not fit the start position.
  ASSERT_TRUE(loadBookBytes(std::string(1, '\0') + lineBytes({"e2e5"}) + lineBytes({"g1e2"}) +
                            lineBytes({"g1f3"}) + lineBytes({"g1f3"})));
  setPosition("startpos");
  EXPECT_EQ(probeBook(0), 2);
  EXPECT_EQ(session.book.candidates[0].key, keyOf("g1f3"));
  EXPECT_EQ(session.book.candidates[1].key, 0);
}

// Damaged books: the probe never reads past the image and counts only moves
// made of two square codes.
TEST(BookProbe, DamagedBooks) {
  initTestEngine();
  const std::string e4 = lineBytes({"e2e4"}), e4e5 = lineBytes({"e2e4", "e7e5"});
  struct Case {
    const char* what;
    std::string bytes;
    int atStart;   // total at the start position
    int afterE4;   // total after e2e4
  };
  const Case cases[] = {
      {"empty file", std::string(), 0, 0},
      {"only the unused byte", std::string(1, '\0'), 0, 0},
      {"non-square bytes", std::string("\0\x34\x36\x63\x05\0\xc8\xc9\0", 9) + e4e5, 2, 1},
      {"zero square code", std::string("\0\x34\x36\x0a\x37\0", 6) + e4e5, 2, 1},
      {"file ends inside a move", std::string(1, '\0') + e4e5 + std::string("\x34\x36\x39", 3), 2, 1},
      {"file ends after a from-square", std::string(1, '\0') + e4e5 + std::string("\x34", 1), 1, 1},
      {"odd byte count inside a line", std::string("\0\x34\x36\x39\0", 5) + e4e5, 2, 1},
      {"no zero byte at all", std::string(1, '\0') + std::string(1000, '\x34'), 0, 0},
      {"bytes of 255", std::string(777, '\xff'), 0, 0},
      {"line without end", std::string(1, '\0') + e4 + std::string("\x34\x36\x39\x37\x34\x36", 6), 2, 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(loadBookBytes(c.bytes)) << c.what;
    setPosition("startpos");
    EXPECT_EQ(probeBook(0), c.atStart) << c.what;
    setPosition("startpos moves e2e4");
    EXPECT_EQ(probeBook(1), c.afterE4) << c.what;
    for (int n = 1; n < 40; n++) probeBook(n);   // longer games than any line
  }
}

TEST(BookProbe, MissingOrUnreadableBook) {
  initTestEngine();
  EXPECT_FALSE(loadBookFile("no_such_book.bk"));
  EXPECT_FALSE(loadBookFile("."));   // a folder
  setPosition("startpos");
  EXPECT_EQ(probeBook(0), 0);
  EXPECT_EQ(session.book.candidates[0].key, 0);
}

// More different continuations than slots: the rest are dropped.
// Only legal moves are candidates: a book of every pair of squares, in the
// position with the most legal moves known (218), gives each of them once.
TEST(BookProbe, EveryLegalMoveAndNothingElseIsACandidate) {
  ASSERT_TRUE(setUp("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1"));
  game.moveHistory.clear();
  std::string bytes(1, '\0');
  for (Square from = 0; from < 64; from++)
    for (Square to = 0; to < 64; to++) {
      if (from == to) continue;
      bytes += (char)bookSquareCode(from);
      bytes += (char)bookSquareCode(to);
      bytes += '\0';
    }
  ASSERT_TRUE(loadBookBytes(bytes));
  EXPECT_EQ(probeBook(0), 218);
  for (int i = 0; i < 218; i++) EXPECT_EQ(session.book.candidates[i].count, 1);
  EXPECT_EQ(session.book.candidates[218].key, 0);
}

TEST(BookProbe, MoveFromKey) {
  setUp("r3k3/1P6/8/3pP3/8/8/8/R3K2R w KQq d6 0 1");
  EXPECT_EQ(bookMoveFromKey(keyOf("b7b8")), makeMoveWord(sq("b7"), sq("b8"), pawn, 0, queen) | promotionFlag);
  EXPECT_EQ(bookMoveFromKey(keyOf("e5d6")),
            makeMoveWord(sq("e5"), sq("d6"), pawn, pawn, 0) | captureFlag | enPassantFlag);
  EXPECT_EQ(bookMoveFromKey(keyOf("e1g1")), makeMoveWord(sq("e1"), sq("g1"), king, 0, 0) | castleFlag);
  EXPECT_EQ(bookMoveFromKey(keyOf("a1a8")), makeMoveWord(sq("a1"), sq("a8"), rook, rook, 0) | captureFlag);
  EXPECT_EQ(bookMoveFromKey(0), 0u);
  EXPECT_EQ(bookMoveFromKey(-5), 0u);
  EXPECT_EQ(bookMoveFromKey(64 + 256 * 3), 0u);
  // Squares that name no legal move: a knight's impossible jump, a king's
  // two-square step without castling, a pawn capturing onto an empty square.
  setUp(startPositionFen);
  EXPECT_EQ(bookMoveFromKey(keyOf("b1b5")), 0u);
  EXPECT_EQ(bookMoveFromKey(keyOf("e1e3")), 0u);
  EXPECT_EQ(bookMoveFromKey(keyOf("e2d3")), 0u);
}

// A corrupt line (a knight from b1 to b5) is never played: the search moves.
TEST(BookInPlay, CorruptBookLinesGiveASearchMove) {
  initTestEngine();
  session.bookLoaded = loadBookBytes(std::string(1, '\0') + lineBytes({"b1b5"}) + lineBytes({"b1b5"}) +
                                     lineBytes({"g1g4"}));
  ASSERT_TRUE(session.bookLoaded);
  setPosition("startpos");
  EXPECT_EQ(probeBook(0), 0);
  const std::string out = playEngineMoveOutput();
  EXPECT_EQ(out.find("bestmove b1b5"), std::string::npos) << out;
  EXPECT_EQ(out.find("bestmove g1g4"), std::string::npos) << out;
  EXPECT_NE(out.find("info depth 3"), std::string::npos) << out;
  EXPECT_FALSE(session.bookActive);
}

// The book in the engine's move.
TEST(BookInPlay, MoreThanOneLinePlaysFromTheBook) {
  initTestEngine();
  session.bookLoaded = loadBookFile(fixturePath("book_three_lines.bk"));
  ASSERT_TRUE(session.bookLoaded);
  setPosition("startpos");
  EXPECT_TRUE(session.bookActive);
  const std::string first = playEngineMoveOutput();
  EXPECT_TRUE(first == "bestmove e2e4\n" || first == "bestmove d2d4\n") << first;
  EXPECT_TRUE(session.bookActive);
  EXPECT_EQ(session.lastScore, 0);
  // Under UCI the game stays the position "position" set: a second "go"
  // asks the book about the same position.
  EXPECT_EQ(game.moveHistory.size(), 0u);
  const std::string again = playEngineMoveOutput();
  EXPECT_TRUE(again == "bestmove e2e4\n" || again == "bestmove d2d4\n") << again;

  setPosition("startpos moves e2e4");
  EXPECT_TRUE(session.bookActive);
  const std::string reply = playEngineMoveOutput();
  EXPECT_TRUE(reply == "bestmove e7e5\n" || reply == "bestmove c7c5\n") << reply;
}

TEST(BookInPlay, SingleMatchingLineSwitchesTheBookOff) {
  initTestEngine();
  session.bookLoaded = loadBookBytes(std::string(1, '\0') + lineBytes({"e2e4", "e7e5"}));
  ASSERT_TRUE(session.bookLoaded);
  setPosition("startpos");
  ASSERT_TRUE(session.bookActive);
  const std::string out = playEngineMoveOutput();
  EXPECT_NE(out.find("bestmove "), std::string::npos);
  EXPECT_FALSE(session.bookActive);
  EXPECT_EQ(game.moveHistory.size(), 0u);
}

TEST(BookInPlay, PositionsSetUpFromFenNeverUseTheBook) {
  initTestEngine();
  session.bookLoaded = loadBookFile(fixturePath("book_three_lines.bk"));
  ASSERT_TRUE(session.bookLoaded);
  const std::string start = startPositionFen;
  setPosition("fen " + start);
  EXPECT_FALSE(session.bookActive);
  setPosition("fen " + start + " moves e2e4");
  EXPECT_FALSE(session.bookActive);
  setPosition("startpos");
  EXPECT_TRUE(session.bookActive);
  runCommand("setboard " + start);  // a console command
  EXPECT_FALSE(session.bookActive);
  // Without a book file the book is never on.
  session.bookLoaded = false;
  setPosition("startpos");
  EXPECT_FALSE(session.bookActive);
}

// Books of random bytes, mostly square codes and zeros, probed along a game.
TEST(BookProbe, RandomBooksStayInsideTheImage) {
  initTestEngine();
  std::mt19937 random(2024);
  const int codes[] = {0, 0, 52, 54, 57, 55, 42, 44, 72, 63, 27, 36, 99, 255, 10, 1};
  for (int book = 0; book < 200; book++) {
    std::string bytes;
    const int size = (int)(random() % 300);
    for (int i = 0; i < size; i++) bytes += (char)codes[random() % 16];
    ASSERT_TRUE(loadBookBytes(bytes));
    setPosition("startpos moves e2e4 e7e5 g1f3 b8c6");
    for (int n = 0; n <= 6; n++) {
      const int total = probeBook(n);
      int sum = 0;
      for (const BookCandidate& slot : session.book.candidates) sum += slot.count;
      EXPECT_EQ(total, sum);
    }
  }
}
