// The PGN writer: a game read and written back keeps every element, with
// its move numbers written afresh; the notes go where PGN readers look for
// them; long move texts wrap.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "shell/pgn.h"
#include "shell/pgnwrite.h"

// The first game of a text.
static PgnGame readGame(const std::string& text) {
  std::istringstream in(text);
  PgnReader reader;
  startPgnReader(reader, in);
  PgnGame pgn;
  // ASSERT_TRUE cannot stand here, since it returns without a value. The message below reads
  // problems[0] only when the check fails, so an empty list is never indexed.
  EXPECT_TRUE(nextPgnGame(reader, pgn));
  EXPECT_TRUE(reader.problems.empty()) << reader.problems[0].message;
  return pgn;
}

// The elements of a game as one comparable text.
static std::string elementsOf(const PgnGame& pgn) {
  std::string text;
  for (const PgnElement& e : pgn.elements)
    text += std::to_string(e.kind) + "/" + std::to_string(e.depth) + "/" + e.text + "|";
  return text;
}

// Black moves first, so index 0 of the main line is e5, 1 is Nf3 and 2 is Nc6.
static const char* const commentedGame =
    "[Event \"Casual \\\"game\\\"\"]\n"
    "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\"]\n"
    "\n"
    "{A game from a FEN} 1... e5 2.Nf3 $1 {the knight} (2. f4 exf4 (2... d5) 3. Nf3) 2... Nc6 ! ; a line comment\n"
    "%an escaped line\n"
    "3. Bb5 a6 1-0";

TEST(PgnWrite, WritesAGameBackAsItWasRead) {
  const PgnGame pgn = readGame(commentedGame);
  const std::string written = writePgnGame(pgn, GameNotes(), 1);
  // The spacing of 2.Nf3 and the lone ! are normalised, to 2. Nf3 and $1. Black's move gets its
  // number again after a variation. The line comment must end its line, or it would swallow the
  // moves after it, and % counts as an escape only at the start of a line.
  EXPECT_EQ(written,
            "[Event \"Casual \\\"game\\\"\"]\n"
            "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\"]\n"
            "\n"
            "{A game from a FEN} 1... e5 2. Nf3 $1 {the knight} (2. f4 exf4 (2... d5) 3. Nf3)\n"
            "2... Nc6 $1 ; a line comment\n"
            "%an escaped line\n"
            "3. Bb5 a6 1-0\n"
            "\n");
  const PgnGame again = readGame(written);
  EXPECT_EQ(elementsOf(again), elementsOf(pgn));
  EXPECT_EQ(again.tags, pgn.tags);
  EXPECT_EQ(again.result, pgn.result);
}

TEST(PgnWrite, NotesGoAfterTheirMoves) {
  const PgnGame pgn = readGame(commentedGame);
  GameNotes notes;
  notes.tags.push_back({"Annotator", "Kalvo"});
  // Three entries for five moves: Bb5 and a6 simply have no notes.
  notes.moves.resize(3);
  notes.moves[0] = {"?", {"[%eval 0.35]"}, {}};
  // Nf3 is assessed already ($1): it keeps its glyph; the line follows its own.
  notes.moves[1] = {"??", {"(0.20 → -1.50) Blunder. Bc4 was best.", "[%eval -1.5]"}, {"Bc4", "Nf6"}};
  notes.moves[2] = {"?!", {}, {"d6"}};
  notes.finalComments = {"White: 1 blunder.", "Black: none."};
  // New comments come before the game's own {the knight}, and a new line follows the variations
  // already there, numbered as an alternative to its move: (2. Bc4 Nf6). The ?! for Nc6 is dropped
  // too, because that move has $1.
  EXPECT_EQ(writePgnGame(pgn, notes, 1),
            "[Event \"Casual \\\"game\\\"\"]\n"
            "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\"]\n"
            "[Annotator \"Kalvo\"]\n"
            "\n"
            "{A game from a FEN} 1... e5? { [%eval 0.35] } 2. Nf3 $1\n"
            "{ (0.20 → -1.50) Blunder. Bc4 was best. } { [%eval -1.5] } {the knight} (2. f4\n"
            "exf4 (2... d5) 3. Nf3) (2. Bc4 Nf6) 2... Nc6 $1 ; a line comment\n"
            "%an escaped line\n"
            "(2... d6) 3. Bb5 a6 { White: 1 blunder. } { Black: none. } 1-0\n"
            "\n");
}

// Thirty rounds of four half-moves make 60 full moves, hence the last number 60. The move text has
// no result of its own.
TEST(PgnWrite, LongMoveTextsWrapAndTheResultComesFromTheTag) {
  std::string moves;
  for (int i = 0; i < 30; i++) moves += "Nf3 Nf6 Ng1 Ng8 ";
  const PgnGame pgn = readGame("[Result \"1/2-1/2\"]\n\n" + moves);
  const std::string written = writePgnGame(pgn, GameNotes(), 0);
  std::istringstream lines(written);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    EXPECT_LT(line.size(), 80u) << line;
    count++;
  }
  EXPECT_GT(count, 10);
  EXPECT_NE(written.find("60. Ng1 Ng8 1/2-1/2\n"), std::string::npos) << written;
  // Line breaks may fall only between elements, so reading the wrapped text gives the same list.
  EXPECT_EQ(elementsOf(readGame(written)), elementsOf(pgn));
}
