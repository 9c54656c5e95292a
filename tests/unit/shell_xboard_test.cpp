// xboard commands: time settings, force-mode accounting, edit mode, take-back.
#include <gtest/gtest.h>

#include "board/consistency.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "search/limits.h"
#include "search/timecontrol.h"
#include "shell/fen.h"
#include "shell/shellstate.h"
#include "test_support.h"

static void enterXboard() {
  initTestEngine();
  session.protocol = consoleProtocol;
  runCommand("xboard");
  runCommand("new");
  ASSERT_EQ(session.protocol, xboardProtocol);
}

TEST(Xboard, LevelStSdTime) {
  enterXboard();
  runCommand("level 40 5 0");
  EXPECT_EQ(session.time.movesPerControl, 40);
  EXPECT_EQ(session.time.mode, movesPerPeriod);
  EXPECT_EQ(session.time.clock, 300000);
  EXPECT_EQ(session.time.increment, 0);
  EXPECT_EQ(session.time.movesToGo, 40);
  runCommand("level 0 2:30 12");
  EXPECT_EQ(session.time.mode, wholeGame);
  EXPECT_EQ(session.time.clock, 150000);
  EXPECT_EQ(session.time.increment, 12000);
  // Malformed levels change nothing; a fractional increment is kept in
  // milliseconds.
  for (const char* line : {"level 40 5", "level", "level x 5 0", "level 40 5:xx 0", "level 40 5 y", "level 40 5 0.x"}) {
    runCommand(line);
    EXPECT_EQ(session.time.clock, 150000) << line;
    EXPECT_EQ(session.time.increment, 12000) << line;
  }
  runCommand("level 0 1 0.5");
  EXPECT_EQ(session.time.increment, 500);
  EXPECT_EQ(session.time.clock, 60000);
  runCommand("level 0 0:10 0.1");
  EXPECT_EQ(session.time.increment, 100);
  EXPECT_EQ(session.time.clock, 10000);
  // "sd" holds for every search until "level", "st" or "new".
  runCommand("sd 7");
  EXPECT_TRUE(session.depthLimited);
  EXPECT_EQ(session.depthLimit, 7);
  runCommand("st 15");
  EXPECT_EQ(session.time.mode, fixedTimePerMove);
  EXPECT_EQ(session.time.moveTime, 15000);
  EXPECT_FALSE(session.depthLimited);
  runCommand("st 0.25");
  EXPECT_EQ(session.time.moveTime, 250);
  runCommand("st abc");
  EXPECT_EQ(session.time.moveTime, 250);
  runCommand("sd 4");
  runCommand("new");
  EXPECT_FALSE(session.depthLimited);
  // "time" gives the clock in centiseconds.
  runCommand("time 4567");
  EXPECT_EQ(session.time.clock, 45670);
  runCommand("time");
  runCommand("time x");
  EXPECT_EQ(session.time.clock, 45670);
}

TEST(Xboard, ForceModeAccounting) {
  enterXboard();
  runCommand("level 40 5 0");
  runCommand("force");
  for (const char* m : {"e2e4", "e7e5", "g1f3"}) EXPECT_EQ(runCommand(m), "");
  EXPECT_EQ(session.forceMovesWhite, 2);
  EXPECT_EQ(session.forceMovesBlack, 1);
  EXPECT_FALSE(session.searchRequested);
  EXPECT_EQ(game.recordTop, 3);
}

TEST(Xboard, EditModeSetsSideAndCastling) {
  enterXboard();
  for (const char* line : {"edit", "#", "Ke1", "Rh1", "c", "Ke8", "."}) runCommand(line);
  EXPECT_FALSE(session.editMode);
  EXPECT_EQ(game.board.position.sideToMove, black);
  EXPECT_EQ(game.board.plyStack[1].castleRights, 1);
  EXPECT_EQ(pieceAt(game.board.position, sq("e1")), king);
  EXPECT_EQ(pieceAt(game.board.position, sq("h1")), rook);
  EXPECT_EQ(pieceAt(game.board.position, sq("e8")), -king);
  EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove));
  // Words that name no square place nothing; a man on an occupied square
  // replaces it. Here the result has no white king, so the edit is refused and
  // the position from before it stays.
  runCommand("edit");
  for (const char* line : {"Px9", "Zd4", "K", "Qe1x", "Ph2"}) runCommand(line);
  EXPECT_EQ(pieceAt(game.board.position, sq("e1")), queen);
  EXPECT_EQ(pieceAt(game.board.position, sq("h2")), pawn);
  runCommand(".");
  EXPECT_EQ(pieceAt(game.board.position, sq("e1")), king);
  EXPECT_EQ(pieceAt(game.board.position, sq("h2")), 0);
  EXPECT_TRUE(positionIsPlayable(game.board));
}

TEST(Xboard, TakeBackStopsAtTheEditedPosition) {
  enterXboard();
  runCommand("force");
  runCommand("e2e4");
  for (const char* line : {"edit", "#", "Ke1", "Qd4", "c", "Ke8", "."}) runCommand(line);
  EXPECT_EQ(game.recordTop, 0);
  // Nothing before the edit is taken back to.
  runCommand("undo");
  EXPECT_EQ(pieceAt(game.board.position, sq("d4")), queen);
  EXPECT_EQ(pieceAt(game.board.position, sq("e2")), 0);
  runCommand("e8f8");
  runCommand("undo");
  EXPECT_EQ(game.recordTop, 0);
  EXPECT_EQ(pieceAt(game.board.position, sq("e8")), -king);
  EXPECT_EQ(pieceAt(game.board.position, sq("d4")), queen);
  EXPECT_EQ(game.board.position.sideToMove, black);
  EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove));
}

TEST(Xboard, EditedPositionThatCannotBePlayedIsRefused) {
  enterXboard();
  runCommand("setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  for (const char* line : {"edit", "#", "Ke1", "Pe8", "."}) runCommand(line);
  EXPECT_TRUE(positionIsPlayable(game.board));
  EXPECT_EQ(pieceAt(game.board.position, sq("e8")), -king);
  EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove));
}

TEST(Xboard, TakeBack) {
  enterXboard();
  runCommand("undo");
  EXPECT_EQ(game.recordTop, 0);
  runCommand("force");
  runCommand("e2e4");
  runCommand("remove");
  EXPECT_EQ(game.recordTop, 1);
  EXPECT_EQ(pieceAt(game.board.position, sq("e4")), pawn);
  runCommand("e7e5");
  runCommand("g1f3");
  const HashKey afterE4 = game.records[1].pieces[0];
  runCommand("remove");
  EXPECT_EQ(game.recordTop, 1);
  EXPECT_EQ(game.board.position.whitePawns, afterE4);
  EXPECT_EQ(game.board.position.sideToMove, black);
  EXPECT_EQ(game.board.plyStack[1].epSquare, sq("e3"));
  EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove));
  EXPECT_EQ(game.moveHistory.size(), 1u);
  runCommand("undo");
  EXPECT_EQ(game.recordTop, 0);
  EXPECT_TRUE(game.moveHistory.empty());
  EXPECT_EQ(game.board.plyStack[1].castleRights, 15);
  EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove));
}

TEST(Xboard, LongGameBeyondTheRecords) {
  enterXboard();
  runCommand("force");
  // Knights shuffle back and forth: 600 plies, more than the records hold.
  const char* cycle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < 600; i++) runCommand(cycle[i % 4]);
  EXPECT_EQ(game.recordTop, maxGameRecord);
  EXPECT_EQ(game.ply, 600);
  runCommand("undo");   // position 599 was not recorded: nothing changes
  EXPECT_EQ(game.ply, 599);
  EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove));
  for (int i = 0; i < 100; i++) runCommand("remove");
  EXPECT_EQ(game.ply, 399);
  EXPECT_EQ(game.recordTop, 399);
  EXPECT_EQ(game.board.position.sideToMove, black);
  EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove));
  for (int i = 0; i < 300; i++) runCommand("undo");
  EXPECT_EQ(game.ply, 99);
  EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove));
}

TEST(Xboard, SideCommandsKeepKeysConsistent) {
  enterXboard();
  runCommand("force");
  runCommand("e2e4");
  runCommand("white");
  EXPECT_EQ(game.board.position.sideToMove, white);
  EXPECT_EQ(game.board.plyStack[1].epSquare, 0);
  EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove));
  runCommand("black");
  EXPECT_EQ(game.board.position.sideToMove, black);
  EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove));
}

TEST(Xboard, EditInsideEditModeKeepsTheSavedPosition) {
  // Found by fuzzing: a second "edit" saved the half-built board, and a
  // refused edit then restored a board whose keys did not match its men.
  enterXboard();
  for (const char* line : {"edit", "#", "Ke1", "Rh1", "edit", "Qe1", "Ph8", "."}) runCommand(line);
  EXPECT_TRUE(positionIsPlayable(game.board));
  EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove));
  EXPECT_EQ(pieceAt(game.board.position, sq("e1")), king);
  EXPECT_EQ(pieceAt(game.board.position, sq("e8")), -king);
}
