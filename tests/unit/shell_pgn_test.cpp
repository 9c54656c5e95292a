// The PGN reader: the main line's moves as the book builder and the
// annotator read them, every element of the move text in its order, and
// each game's text as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "shell/pgn.h"
#include "test_support.h"

TEST(PgnReader, MainLineLeavesOutWhatIsNotAMove) {
  std::istringstream in(
      "[White \"A \\\"quoted\\\" name\"]\n"
      "[FEN \"8/8/8/8/8/8/8/K6k w - - 0 1\"]\n"
      "1.e4 $1 e5!? 2... Nf3 {c} ; comment\n"
      "(1. d4) 12.Nc6 !! 1/2-1/2 1. d4 0-1");
  PgnReader reader;
  startPgnReader(reader, in);
  PgnGame pgn;
  ASSERT_TRUE(nextPgnGame(reader, pgn));
  EXPECT_EQ(pgnTag(pgn, "White"), "A \"quoted\" name");
  EXPECT_EQ(pgnTag(pgn, "FEN"), "8/8/8/8/8/8/8/K6k w - - 0 1");
  EXPECT_EQ(pgnTag(pgn, "Black"), "");
  // A mark attached to a move stays in its text (e5!?), while one standing apart (!!) is left out.
  // Move numbers are not checked: 2... before Nf3 and 12. before Nc6 raise no problem.
  EXPECT_EQ(pgn.moves, (std::vector<std::string>{"e4", "e5!?", "Nf3", "Nc6"}));
  EXPECT_EQ(pgn.moveLines, (std::vector<int>{3, 3, 3, 4}));
  EXPECT_EQ(pgn.result, "1/2-1/2");
  EXPECT_EQ(pgn.firstLine, 1);
  ASSERT_TRUE(nextPgnGame(reader, pgn));   // moves without tags are a game too
  EXPECT_EQ(pgn.moves, std::vector<std::string>{"d4"});
  EXPECT_EQ(pgn.result, "0-1");
  EXPECT_FALSE(nextPgnGame(reader, pgn));
  EXPECT_TRUE(reader.problems.empty());
}

TEST(PgnReader, ByteOrderMarkAndLineEnds) {
  std::istringstream in("\xEF\xBB\xBF[Event \"x\"]\r\n\r\n1.\te4\r\ne5 *\r\n");
  PgnReader reader;
  startPgnReader(reader, in);
  PgnGame pgn;
  ASSERT_TRUE(nextPgnGame(reader, pgn));
  EXPECT_EQ(pgnTag(pgn, "Event"), "x");
  EXPECT_EQ(pgn.moves, (std::vector<std::string>{"e4", "e5"}));
  EXPECT_EQ(pgn.moveLines, (std::vector<int>{3, 4}));
  EXPECT_FALSE(nextPgnGame(reader, pgn));
  EXPECT_TRUE(reader.problems.empty());
}

// The elements of a game as "kind:depth:text" words.
static std::vector<std::string> elementWords(const PgnGame& pgn) {
  // Indexed by e.kind, so the order here has to follow the values of the kinds.
  static const char* const kinds[] = {"move", "glyph", "comment", "line", "escape", "(", ")"};
  std::vector<std::string> words;
  for (const PgnElement& e : pgn.elements)
    words.push_back(std::string(kinds[e.kind]) + ":" + std::to_string(e.depth) + ":" + e.text);
  return words;
}

TEST(PgnReader, KeepsEveryElementInItsOrder) {
  const std::string first =
      "[Event \"x\"]\n"
      "{Before the moves} 1. e4 $1 {A comment\non two lines} (1. d4 d5 (1... Nf6 2. c4) 2. c4 ?!) e5 !!\n"
      "; to the end of the line\n"
      "%escaped line\n"
      "2. Nf3 1-0";
  const std::string second = "[Event \"y\"]\n\n1. d4 *";
  std::istringstream in("\n\n" + first + "\n\n\n" + second + "\n");
  PgnReader reader;
  startPgnReader(reader, in);
  PgnGame pgn;
  ASSERT_TRUE(nextPgnGame(reader, pgn));
  // A parenthesis carries the depth of the line it interrupts and the moves within it one more.
  // Marks standing apart become numeric glyphs: ?! gives $6 and !! gives $3.
  EXPECT_EQ(elementWords(pgn), (std::vector<std::string>{
      "comment:0:Before the moves", "move:0:e4", "glyph:0:$1", "comment:0:A comment\non two lines",
      "(:0:", "move:1:d4", "move:1:d5", "(:1:", "move:2:Nf6", "move:2:c4", "):1:", "move:1:c4", "glyph:1:$6", "):0:",
      "move:0:e5", "glyph:0:$3", "line:0: to the end of the line", "escape:0:escaped line", "move:0:Nf3"}));
  EXPECT_EQ(pgn.moves, (std::vector<std::string>{"e4", "e5", "Nf3"}));
  // Indexes into the elements, from 0: the opening comment is 0, so e4 is 1; the variation fills 4
  // to 13, so e5 is 14.
  EXPECT_EQ(pgn.moveElements, (std::vector<int>{1, 14, 18}));
  // One entry for each main-line move, empty where no brace comment follows it; the comment before
  // the first move belongs to none.
  EXPECT_EQ(pgn.comments, (std::vector<std::string>{"A comment\non two lines", "", ""}));
  EXPECT_EQ(pgn.result, "1-0");
  EXPECT_EQ(pgn.text, first);
  EXPECT_EQ(pgn.firstLine, 3);
  ASSERT_TRUE(nextPgnGame(reader, pgn));
  EXPECT_EQ(pgn.text, second);
  EXPECT_EQ(pgn.moves, std::vector<std::string>{"d4"});
  EXPECT_FALSE(nextPgnGame(reader, pgn));
  EXPECT_TRUE(reader.problems.empty());
}

TEST(PgnReader, ProblemsAreReportedWithTheirLines) {
  std::istringstream in(
      "[Event \"x]\n"
      "1. e4 ) e5 } 2. Nf3 (2. Nc3 *\n"
      "[Event \"y\"]\n"
      "1. d4 {never closed");
  PgnReader reader;
  startPgnReader(reader, in);
  PgnGame pgn;
  ASSERT_TRUE(nextPgnGame(reader, pgn));
  // The ignored * leaves the variation open, so Nc3 stays out of the main line and the game ends
  // only at the next tag.
  EXPECT_EQ(pgn.moves, (std::vector<std::string>{"e4", "e5", "Nf3"}));
  ASSERT_TRUE(nextPgnGame(reader, pgn));
  EXPECT_FALSE(nextPgnGame(reader, pgn));
  std::vector<std::string> problems;
  for (const PgnProblem& p : reader.problems) problems.push_back(std::to_string(p.line) + ": " + p.message);
  // The reader gathers the problems of both games in one list.
  EXPECT_EQ(problems, (std::vector<std::string>{
      "1: tag pair not in the form [Name \"value\"], ignored", "2: \")\" without \"(\", ignored",
      "2: stray \"}\", ignored", "2: result \"*\" inside a variation, ignored", "2: variation not closed",
      "4: comment not closed"}));
}
