// Self-play through the protocol: games of searches at several limits where
// every move played is legal. Slow: a few hundred searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/output.h"
#include "shell/shellstate.h"
#include "test_support.h"

// Text of every legal move of the side to move in the game position.
static std::vector<std::string> legalMoveTexts() {
  std::vector<std::string> texts;
  const Side side = game.board.position.sideToMove;
  generateAllMoves(game.board, side, 1);
  for (Move i = 1; i <= game.board.moveList[1][0]; i++) {
    const Move m = game.board.moveList[1][i];
    if (makeMove(game.board, side, m, 1)) texts.push_back(moveText(m));
    unmakeMove(game.board, side, m, 1);
  }
  return texts;
}

TEST(SearchPlay, SelfPlayGamesStayLegal) {
  const char* goCommands[] = {"go depth 3", "go depth 4", "go movetime 100"};
  const std::regex bestmove("bestmove ([a-h][1-8][a-h][1-8][nbrq]?)");
  for (int round = 0; round < 2; round++) {
    std::string moves;
    int plies = 0;
    bool over = false;
    for (; plies < 120 && !over; plies++) {
      const std::string setUpCommand = "position startpos" + (moves.empty() ? std::string() : " moves" + moves);
      runCommand("uci");
      runCommand(setUpCommand);
      const std::vector<std::string> legal = legalMoveTexts();
      const std::string out = engineMove(setUpCommand, goCommands[(plies + round) % 3]);
      if (legal.empty()) {
        EXPECT_EQ(out.find("bestmove"), std::string::npos) << out;
        break;
      }
      std::smatch match;
      ASSERT_TRUE(std::regex_search(out, match, bestmove)) << setUpCommand << "\n" << out;
      const std::string move = match[1];
      EXPECT_NE(std::find(legal.begin(), legal.end(), move), legal.end()) << setUpCommand << " plays " << move;
      moves += " " + move;
      over = out.find("1-0 {") != std::string::npos || out.find("0-1 {") != std::string::npos ||
             out.find("1/2-1/2 {") != std::string::npos;
    }
    EXPECT_GT(plies, 10);
  }
}
