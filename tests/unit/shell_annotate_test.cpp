// Game analysis, "kalvo annotate": a known blunder marked with the better
// move, a commented game (and a Chess960 one) written back with nothing of
// its own lost, games that cannot be read reported and copied, and the
// command's exit status. Searches to a fixed depth on one thread give the
// same analysis every time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/annotate.h"
#include "shell/pgn.h"
#include "test_support.h"

static std::string fixturePath(const std::string& name) { return std::string(KALVO_FIXTURES_DIR) + "/" + name; }

// What annotating a fixture gave: the games written, the reports and the
// number of games refused.
struct Annotated {
  std::string text;
  std::string reports;
  int refused;
};

static std::vector<PgnGame> readGames(const std::string& text) {
  std::istringstream in(text);
  PgnReader reader;
  startPgnReader(reader, in);
  std::vector<PgnGame> games;
  PgnGame pgn;
  while (nextPgnGame(reader, pgn)) games.push_back(pgn);
  EXPECT_TRUE(reader.problems.empty()) << reader.problems[0].line << ": " << reader.problems[0].message;
  return games;
}

static Annotated annotate(const std::string& fixture, int depth) {
  AnnotateSettings settings;
  settings.limit.depth = depth;
  std::ifstream in(fixturePath(fixture), std::ios::binary);
  std::ostringstream out, err;
  Annotated a;
  a.refused = annotateGames(settings, in, out, err);
  a.text = out.str();
  a.reports = err.str();
  return a;
}

// The comments of main-line move k: those after it, before the next move.
static std::vector<std::string> commentsOfMove(const PgnGame& pgn, size_t k) {
  std::vector<std::string> comments;
  const size_t end = k + 1 < pgn.moveElements.size() ? pgn.moveElements[k + 1] : pgn.elements.size();
  for (size_t e = pgn.moveElements[k] + 1; e < end; e++)
    if (pgn.elements[e].kind == pgnComment && pgn.elements[e].depth == 0) comments.push_back(pgn.elements[e].text);
  return comments;
}

// The first move of the first variation after main-line move k, empty when none.
static std::string variationAfterMove(const PgnGame& pgn, size_t k) {
  const size_t end = k + 1 < pgn.moveElements.size() ? pgn.moveElements[k + 1] : pgn.elements.size();
  for (size_t e = pgn.moveElements[k] + 1; e + 1 < end; e++)
    if (pgn.elements[e].kind == pgnVariationStart && pgn.elements[e + 1].kind == pgnMove)
      return pgn.elements[e + 1].text;
  return std::string();
}

static bool startsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

TEST(Annotate, MarksTheBlunderWithTheBetterLine) {
  // Scholar's mate: 3... Nf6?? allows 4. Qxf7#.
  const Annotated a = annotate("annotate_blunder.pgn", 6);
  EXPECT_EQ(a.refused, 0);
  const std::vector<PgnGame> games = readGames(a.text);
  ASSERT_EQ(games.size(), 1u);
  const PgnGame& g = games[0];
  ASSERT_EQ(g.moves.size(), 7u);
  EXPECT_EQ(g.moves[5], "Nf6??");
  const std::vector<std::string> comments = commentsOfMove(g, 5);
  ASSERT_EQ(comments.size(), 2u);
  EXPECT_TRUE(startsWith(comments[0], " (")) << comments[0];
  EXPECT_NE(comments[0].find(" → Mate in 1) Checkmate is now unavoidable. "), std::string::npos) << comments[0];
  EXPECT_EQ(comments[1], " [%eval #1] ");
  const std::string better = variationAfterMove(g, 5);
  EXPECT_FALSE(better.empty());
  EXPECT_NE(better, "Nf6");
  EXPECT_NE(comments[0].find(better + " was best."), std::string::npos) << comments[0];
  EXPECT_EQ(g.moves[6], "Qxf7#");
  EXPECT_EQ(commentsOfMove(g, 6)[0], " [%eval #0] ");
  EXPECT_NE(a.text.find("{ Black (Black player): 0 inaccuracies, 0 mistakes, 1 blunder; average centipawn loss "),
            std::string::npos)
      << a.text;
  EXPECT_EQ(pgnTag(g, "Annotator").compare(0, 6, "Kalvo "), 0);
}

// True when a comment is one the annotator adds: a move's evaluation, a
// mark's verdict or a player's summary.
static bool isAddedComment(const PgnElement& e) {
  if (e.kind != pgnComment || e.depth != 0) return false;
  const std::string& t = e.text;
  const bool verdict =
      startsWith(t, " (") && t.find(" → ") != std::string::npos && t.find(" was best. ") != std::string::npos;
  const bool summary =
      (startsWith(t, " White") || startsWith(t, " Black")) && t.find("average centipawn loss") != std::string::npos;
  return startsWith(t, " [%eval ") || verdict || summary;
}

// True when an element written is one read, a mark's glyph perhaps added to a move.
static bool sameElement(const PgnElement& read, const PgnElement& written) {
  if (read.kind != written.kind || read.depth != written.depth) return false;
  if (read.text == written.text) return true;
  return read.kind == pgnMove && (written.text == read.text + "?!" || written.text == read.text + "?" ||
                                  written.text == read.text + "??");
}

// Expects the game written to hold every element of the game read, in its
// order, and besides them only added comments and variations on the main
// line; returns the number of variations added.
static int expectOnlyAdditions(const PgnGame& read, const PgnGame& written) {
  size_t r = 0, w = 0;
  int added = 0;
  while (w < written.elements.size()) {
    const PgnElement& e = written.elements[w];
    if (r < read.elements.size() && sameElement(read.elements[r], e)) {
      r++, w++;
    } else if (isAddedComment(e)) {
      w++;
    } else if (e.kind == pgnVariationStart && e.depth == 0) {
      const auto closesIt = [](const PgnElement& x) { return x.kind == pgnVariationEnd && x.depth == 0; };
      while (w < written.elements.size() && !closesIt(written.elements[w])) w++;
      w++;
      added++;
    } else {
      ADD_FAILURE() << "element " << w << " (" << e.text << ") was neither read nor added";
      return added;
    }
  }
  EXPECT_EQ(r, read.elements.size()) << "elements read but not written, from " << r;
  return added;
}

TEST(Annotate, KeepsTheGamesOwnCommentsVariationsAndGlyphs) {
  const Annotated a = annotate("annotate_commented.pgn", 4);
  EXPECT_EQ(a.refused, 0);
  std::ifstream in(fixturePath("annotate_commented.pgn"), std::ios::binary);
  std::ostringstream input;
  input << in.rdbuf();
  const std::vector<PgnGame> read = readGames(input.str()), written = readGames(a.text);
  ASSERT_EQ(read.size(), 2u);
  ASSERT_EQ(written.size(), 2u);
  int marked = 0;
  for (size_t i = 0; i < read.size(); i++) {
    const int variations = expectOnlyAdditions(read[i], written[i]);
    int verdicts = 0, evaluated = 0;
    for (size_t k = 0; k < written[i].moves.size(); k++)
      for (const std::string& c : commentsOfMove(written[i], k)) {
        evaluated += startsWith(c, " [%eval ");
        verdicts += startsWith(c, " (") && c.find(" was best. ") != std::string::npos;
      }
    // Every move evaluated once; a line after every marked move.
    EXPECT_EQ(evaluated, (int)read[i].moves.size()) << "game " << i + 1;
    EXPECT_EQ(variations, verdicts) << "game " << i + 1;
    marked += verdicts;
    ASSERT_EQ(written[i].tags.size(), read[i].tags.size() + 1);
    EXPECT_TRUE(std::equal(read[i].tags.begin(), read[i].tags.end(), written[i].tags.begin()));
    EXPECT_EQ(written[i].tags.back().first, "Annotator");
    EXPECT_EQ(written[i].result, read[i].result);
  }
  EXPECT_GT(marked, 0);
  // The Chess960 game castles on its first two moves.
  EXPECT_EQ(written[1].moves[0], "O-O");
  EXPECT_EQ(written[1].moves[1], "O-O");
}

TEST(Annotate, RefusesTheGamesItCannotReadAndCopiesThem) {
  const Annotated a = annotate("annotate_illegal.pgn", 2);
  EXPECT_EQ(a.refused, 2);
  EXPECT_NE(a.reports.find("game 2, move 3: Ke3 is not a legal move\n"), std::string::npos) << a.reports;
  EXPECT_NE(a.reports.find("game 4, line 19: \")\" without \"(\", ignored\n"), std::string::npos) << a.reports;
  EXPECT_NE(a.reports.find("2 games refused"), std::string::npos) << a.reports;
  // The two refused games as they were, between the two annotated ones.
  EXPECT_NE(a.text.find("\n\n[Event \"An illegal move\"]\n[Result \"*\"]\n\n"
                        "1. e4 e5 2. Nf3 {The king cannot go there.} Nc6 3. Ke3 Nf6 *\n\n[Event \"Readable too\"]"),
            std::string::npos)
      << a.text;
  EXPECT_NE(a.text.find("\n\n[Event \"A stray parenthesis\"]\n[Result \"*\"]\n\n1. e4 ) e5 *\n\n"), std::string::npos);
  const std::vector<PgnGame> games = readGames(a.text.substr(0, a.text.find("[Event \"A stray")));
  ASSERT_EQ(games.size(), 3u);
  EXPECT_FALSE(commentsOfMove(games[0], 0).empty());
  EXPECT_TRUE(commentsOfMove(games[1], 0).empty());
  EXPECT_FALSE(commentsOfMove(games[2], 0).empty());
}

// Runs "kalvo annotate" with these arguments; returns its exit status.
static int runCommandLine(std::vector<std::string> args) {
  args.insert(args.begin(), {"kalvo", "annotate"});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(&arg[0]);
  return runAnnotate((int)argv.size(), argv.data());
}

TEST(Annotate, ExitStatusAndCommandLine) {
  const std::string out = testFilePath("annotate", ".pgn"), folder = testFilePath("annotate", "-svg");
  EXPECT_EQ(runCommandLine({fixturePath("annotate_illegal.pgn"), "--depth", "1", "--out", out, "--svg", folder}), 1);
  EXPECT_EQ(readGames(fileBytes(out).substr(0, fileBytes(out).find("[Event \"A stray"))).size(), 3u);
  EXPECT_NE(fileBytes(folder + "/game-001.svg").find("<svg"), std::string::npos);
  EXPECT_NE(fileBytes(folder + "/game-003.svg").find("<svg"), std::string::npos);
  EXPECT_EQ(fileBytes(folder + "/game-002.svg"), "");
  EXPECT_EQ(runCommandLine({fixturePath("annotate_blunder.pgn"), "--nodes", "2000", "--out", out}), 0);
  EXPECT_EQ(readGames(fileBytes(out)).size(), 1u);
  // Refused command lines.
  EXPECT_EQ(runCommandLine({}), 2);
  EXPECT_EQ(runCommandLine({fixturePath("annotate_blunder.pgn"), "--depth", "3", "--nodes", "100"}), 2);
  EXPECT_EQ(runCommandLine({fixturePath("annotate_blunder.pgn"), "--depth", "0"}), 2);
  EXPECT_EQ(runCommandLine({fixturePath("annotate_blunder.pgn"), "--colour", "red"}), 2);
  EXPECT_EQ(runCommandLine({fixturePath("no_such_file.pgn")}), 2);
  std::remove(out.c_str());
  std::remove((folder + "/game-001.svg").c_str());
  std::remove((folder + "/game-003.svg").c_str());
  rmdir(folder.c_str());
}
