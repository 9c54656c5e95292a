// UCI commands: option sizes, "go" fields and "position" with moves.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "board/masks.h"
#include "board/plystate.h"
#include "egtb/tables.h"
#include "eval/pawnhash.h"
#include "search/limits.h"
#include "search/repetition.h"
#include "search/timecontrol.h"
#include "search/transtable.h"
#include "shell/gamemove.h"
#include "shell/shellstate.h"
#include "test_support.h"

static void enterUci() {
  runCommand("uci");
  ASSERT_EQ(session.protocol, uciProtocol);
}

TEST(Uci, HashOptionSizes) {
  enterUci();
  EXPECT_EQ(transTableBuckets, 131072);
  runCommand("setoption name Hash value 64");
  EXPECT_EQ(transTableBuckets, 262144);
  EXPECT_EQ(transTableMask, 262143);
  runCommand("setoption name hash value 3");
  EXPECT_EQ(transTableBuckets, 12288);
  EXPECT_EQ(transTableMask, 12287);
  // Ignored: an unknown id, values outside 1..33554432, values that are not numbers.
  for (const char* line : {"setoption name HASH value 8", "setoption name Hash value 0",
                           "setoption name Hash value -4", "setoption name Hash value 33554433",
                           "setoption name Hash value 12abc", "setoption name Hash value",
                           "setoption name Hash", "setoption Hash value 8",
                           "setoption name Hash value 99999999999999999999"}) {
    EXPECT_EQ(runCommand(line), "") << line;
    EXPECT_EQ(transTableBuckets, 12288) << line;
  }
  runCommand("setoption name Phash value 2");
  EXPECT_EQ(pawnHashEntries, 131072);
  EXPECT_EQ(pawnHashMask, 131071);
  runCommand("setoption name Phash value 9");
  EXPECT_EQ(pawnHashEntries, 131072);
  runCommand("setoption name kalvoegtbpath value tables/ and more");
  EXPECT_EQ(egtbPath, "tables/ and more");
  runCommand("uci");
  EXPECT_EQ(transTableBuckets, 131072);
  EXPECT_EQ(pawnHashEntries, 262144);
  EXPECT_EQ(egtbPath, "\\");
}

// A value is the rest of the line after "value", without the blanks at its
// ends: paths hold spaces. Names hold them too, and end at "value".
TEST(Uci, OptionValuesAreTheRestOfTheLine) {
  enterUci();
  struct Case {
    const char* line;
    const char* path;   // the table folder after the line
  } cases[] = {
      {"setoption name kalvoegtbpath value My Tables/endings/", "My Tables/endings/"},
      {"setoption  name kalvoegtbpath  value   two  spaces/ \t ", "two  spaces/"},
      {"setoption name kalvoegtbpath value a value b/", "a value b/"},
      {"setoption name kalvoegtbpath value", "a value b/"},
      {"setoption name kalvoegtbpath value    ", "a value b/"},
      {"setoption name kalvoegtbpath", "a value b/"},
  };
  for (const Case& c : cases) {
    runCommand(c.line);
    EXPECT_EQ(egtbPath, c.path) << c.line;
  }
  runCommand("setoption name Move  Overhead value 45 ");
  EXPECT_EQ(session.time.overhead, 45);
  runCommand("setoption name Move Overhead value 4 5");
  EXPECT_EQ(session.time.overhead, 45);
  runCommand("uci");
  EXPECT_EQ(session.time.overhead, defaultMoveOverhead);
}

// A table the machine cannot give keeps the one there is, with one line
// saying so; the engine plays on with it.
TEST(Uci, HashTooLargeForTheMachineKeepsTheTable) {
  enterUci();
  runCommand("setoption name Hash value 64");
  EXPECT_EQ(runCommand("setoption name Hash value 1000000"),
            "info string Hash 1000000 MB cannot be allocated on this machine; the table keeps its size\n");
  EXPECT_EQ(transTableBuckets, 262144);
  EXPECT_NE(engineMove("position startpos", "go depth 4").find("bestmove "), std::string::npos);
  runCommand("xboard");
  EXPECT_EQ(runCommand("memory 1000000"),
            "telluser Hash 1000000 MB cannot be allocated on this machine; the table keeps its size\n");
  runCommand("memory 16");
  EXPECT_EQ(transTableBuckets, 65536);
}

// Nodes of the last thinking line.
static long lastNodes(const std::string& out) {
  const size_t at = out.rfind(" nodes ");
  return at == std::string::npos ? -1 : std::stol(out.substr(at + 7));
}

// After "Clear Hash" a search takes as many nodes as a fresh engine's: the
// table, the pawn tables and the histories are all empty again.
TEST(Uci, ClearHashMakesTheNextSearchAFreshOne) {
  enterUci();
  const std::string position = "position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
  runCommand("ucinewgame");
  const long fresh = lastNodes(playMove(position, "go depth 7"));
  const long warm = lastNodes(playMove(position, "go depth 7"));
  EXPECT_GT(fresh, 0);
  EXPECT_LT(warm, fresh);
  EXPECT_EQ(runCommand("setoption name Clear Hash"), "");
  EXPECT_EQ(lastNodes(playMove(position, "go depth 7")), fresh);
}

TEST(Uci, GoFields) {
  enterUci();
  runCommand("position startpos moves e2e4 e7e5");
  EXPECT_EQ(game.board.position.sideToMove, white);
  runCommand("go wtime 300000 btime 200000");
  EXPECT_TRUE(session.searchRequested);
  EXPECT_EQ(session.time.clock, 300000);
  EXPECT_EQ(session.time.increment, 0);
  EXPECT_EQ(session.time.mode, wholeGame);
  // Milliseconds are kept whole: clocks, increments and move times.
  runCommand("position startpos moves e2e4");
  runCommand("go wtime 300000 btime 200000 winc 5000 binc 2999");
  EXPECT_EQ(session.time.clock, 200000);
  EXPECT_EQ(session.time.increment, 2999);
  for (const int movetime : {2500, 3999, 500, 100}) {
    runCommand("go movetime " + std::to_string(movetime));
    EXPECT_EQ(session.time.mode, fixedTimePerMove) << movetime;
    EXPECT_EQ(session.time.moveTime, movetime) << movetime;
  }
  // A clock beyond an int's milliseconds (weeks) is kept at the bound, not
  // dropped for the clock of the command before.
  runCommand("go wtime 3000000000 btime 3000000000 winc 5000000000 binc 5000000000");
  EXPECT_EQ(session.time.clock, INT_MAX);
  EXPECT_EQ(session.time.increment, INT_MAX);
  runCommand("go movestogo 12 wtime 1000 btime 1000");
  EXPECT_EQ(session.time.mode, movesPerPeriod);
  EXPECT_EQ(session.time.movesPerControl, 12);
  EXPECT_EQ(session.time.movesToGo, 12);
  // A depth limit holds for its own search only; values that are not
  // numbers are skipped.
  runCommand("go depth 5");
  EXPECT_TRUE(session.depthLimited);
  EXPECT_EQ(session.depthLimit, 5);
  runCommand("go wtime 300000 btime 300000");
  EXPECT_FALSE(session.depthLimited);
  runCommand("go wtime abc btime 300000 depth x");
  EXPECT_FALSE(session.depthLimited);
  runCommand("go depth 900");
  EXPECT_EQ(session.depthLimit, maxPly);
  // A depth alone is not cut short by a clock left from an earlier command.
  EXPECT_EQ(session.time.mode, fixedTimePerMove);
  EXPECT_EQ(session.time.moveTime, 86400000);
  // The move overhead: 0 to 5000 milliseconds, back to 30 with "uci".
  runCommand("setoption name Move Overhead value 120");
  EXPECT_EQ(session.time.overhead, 120);
  for (const char* line : {"setoption name Move Overhead value -1", "setoption name Move Overhead value 5001",
                           "setoption name Move value 7", "setoption name Move Overhead value x"})
    runCommand(line);
  EXPECT_EQ(session.time.overhead, 120);
  runCommand("uci");
  EXPECT_EQ(session.time.overhead, 30);
}

TEST(Uci, PositionMovesAndPromotions) {
  enterUci();
  runCommand("position fen 8/4P3/8/8/8/8/k7/4K3 w - - 0 1 moves e7e8");
  EXPECT_EQ(pieceAt(game.board.position, sq("e8")), queen);
  runCommand("position fen 8/4P3/8/8/8/8/k7/4K3 w - - 0 1 moves e7e8n");
  EXPECT_EQ(pieceAt(game.board.position, sq("e8")), knight);
  EXPECT_FALSE(session.positionRefused);
  // A word of the list that names no legal move refuses the position: an
  // unknown promotion letter, a word that is no move, a square off the board.
  for (const char* line : {"position fen 8/4P3/8/8/8/8/k7/4K3 w - - 0 1 moves e7e8x",
                           "position startpos moves e2e4 junk e7e5", "position startpos moves e2e4 e7e5 e1e3",
                           "position startpos moves e2e9"}) {
    runCommand(line);
    EXPECT_TRUE(session.positionRefused) << line;
  }
  runCommand("position startpos moves e2e4 e7e5");
  EXPECT_FALSE(session.positionRefused);
}

TEST(Uci, ApplyMoveTextPlaysOnlyLegalMoves) {
  ASSERT_TRUE(setUp("4k3/8/8/8/8/8/8/4K2R w K - 0 1"));
  EXPECT_FALSE(applyMoveText("h1h9"));
  EXPECT_FALSE(applyMoveText("e1e3"));
  EXPECT_FALSE(applyMoveText("z1e3"));
  EXPECT_TRUE(applyMoveText("e1g1"));
  EXPECT_EQ(pieceAt(game.board.position, sq("g1")), king);
  EXPECT_EQ(pieceAt(game.board.position, sq("f1")), rook);
  EXPECT_EQ(game.board.position.sideToMove, black);
}

// A "position" never clears the table: one that continues the game keeps
// its entries as they are, another game ages them (they are replaced first).
// "ucinewgame" and a "Hash" of the size the table has empty it.
TEST(Uci, PositionAgesTheTableOfAnotherGame) {
  enterUci();
  struct Step {
    const char* next;   // the command after the search of 1. e4 and its reply
    bool kept, aged;    // the entry of the position after the reply
  } steps[] = {
      {"position startpos moves e2e4 REPLY", true, false},
      {"position startpos moves e2e4 REPLY g1f3", true, false},
      {"position startpos", true, true},
      {"position startpos moves d2d4", true, true},
      {"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1 moves REPLY", true, true},
      {"ucinewgame", false, false},
      {"setoption name Hash value 32", false, false},
  };
  for (const Step& s : steps) {
    // The search of 1. e4 stores the position after its reply (ply 2).
    const std::string out = playMove("position startpos moves e2e4", "go depth 5");
    const size_t at = out.find("bestmove ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string reply = out.substr(at + 9, 4);
    runCommand("position startpos moves e2e4 " + reply);
    const HashKey key = game.board.plyStack[1].hashKey;
    TransFields f;
    ASSERT_TRUE(lookUpTransEntry(white, key, f));
    std::string next = s.next;
    const size_t r = next.find("REPLY");
    if (r != std::string::npos) next.replace(r, 5, reply);
    runCommand(next);
    ASSERT_EQ(lookUpTransEntry(white, key, f), s.kept) << next;
    if (s.kept) {
      EXPECT_EQ(f.age != (uint8_t)searchGeneration, s.aged) << next;
    }
  }
}

TEST(Uci, PositionsWithOtherCastlingRightsAreNotRepetitions) {
  enterUci();
  // The rooks step aside and back: the men stand as after 1. Nf3 Nf6 again,
  // but neither side may castle short, so that is not a repetition of it. A
  // second walk repeats the new position once, a third makes its third
  // occurrence.
  const std::string knights = "position startpos moves g1f3 g8f6";
  const std::string walk = " h1g1 h8g8 g1h1 g8h8";
  runCommand(knights);
  const HashKey withRights = game.board.plyStack[1].hashKey;
  runCommand(knights + walk);
  const HashKey walked = game.board.plyStack[1].hashKey;
  EXPECT_NE(walked, withRights);
  runCommand(knights + walk + walk);
  EXPECT_FALSE(gameRepetition(game.board));
  runCommand(knights + walk + walk + walk);
  EXPECT_TRUE(gameRepetition(game.board));
  // The keys kept move by move are those the positions' texts give.
  runCommand("position fen rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 2 2");
  EXPECT_EQ(game.board.plyStack[1].hashKey, withRights);
  runCommand("position fen rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w Qq - 6 4");
  EXPECT_EQ(game.board.plyStack[1].hashKey, walked);
}

// "uci" switches to UCI in any letter case and from any protocol; the other
// words keep their case ("Go" is no command in the console).
TEST(Uci, TheWordUciInAnyLetterCase) {
  for (const char* word : {"uci", "UCI", "Uci", "uCi"})
    for (const Protocol from : {consoleProtocol, uciProtocol, xboardProtocol}) {
      session.protocol = from;
      const std::vector<std::string> lines = linesOf(runCommand(word));
      ASSERT_FALSE(lines.empty()) << word;
      EXPECT_EQ(lines.back(), "uciok") << word << " from protocol " << from;
      EXPECT_EQ(session.protocol, uciProtocol) << word;
    }
  session.protocol = consoleProtocol;
  EXPECT_EQ(runCommand("Go"), "Unknown command,Go\n");
  EXPECT_EQ(runCommand("ucix"), "Unknown command,ucix\n");
}

// The engine's answer changes nothing of the game: its position, its clock
// and keys (the repetition history), its take-back records and the moves
// the book compares stay as "position" left them, after a timed "go", a
// ponder search that became the move and an analysis stopped.
TEST(Uci, GoLeavesTheGameAsPositionSetIt) {
  enterUci();
  const std::string setUp = "position startpos moves g1f3 g8f6 f3g1 f6g8 e2e4";
  struct Search {
    const char* go;
    std::vector<std::string> during;
  } searches[] = {
      {"go wtime 200 btime 200", {}},
      {"go ponder wtime 200 btime 200", {"ponderhit"}},
      {"go infinite", {"stop"}},
  };
  for (const Search& s : searches) {
    runCommand(setUp);
    const Board before = game.board;
    const std::vector<int> moves = game.moveHistory;
    const int recordTop = game.recordTop, ply = game.ply;
    const std::string out = playMove(setUp, s.go, s.during);
    EXPECT_NE(out.find("bestmove "), std::string::npos) << s.go;
    EXPECT_EQ(memcmp(&game.board.position, &before.position, sizeof before.position), 0) << s.go;
    EXPECT_EQ(game.board.plyStack[1].hashKey, before.plyStack[1].hashKey) << s.go;
    EXPECT_EQ(game.board.plyStack[1].halfmoveClock, before.plyStack[1].halfmoveClock) << s.go;
    EXPECT_EQ(memcmp(game.board.keyHistory, before.keyHistory, sizeof before.keyHistory), 0) << s.go;
    EXPECT_EQ(game.moveHistory, moves) << s.go;
    EXPECT_EQ(game.recordTop, recordTop) << s.go;
    EXPECT_EQ(game.ply, ply) << s.go;
  }
}
