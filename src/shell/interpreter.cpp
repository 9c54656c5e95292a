#include "shell/interpreter.h"

#include <climits>
#include <cstdlib>

#include "board/output.h"
#include "search/pv.h"
#include "shell/commands.h"
#include "shell/gamemove.h"
#include "shell/options.h"
#include "shell/shellstate.h"

std::vector<std::string> splitTokens(const std::string& line) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') i++;
    size_t start = i;
    while (i < line.size() && line[i] != ' ') i++;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

std::string restOfLine(const std::string& line) {
  size_t space = line.find(' ');
  return space == std::string::npos ? std::string() : line.substr(space + 1);
}

bool isMoveText(const std::string& token) {
  return token.size() >= 2 && token.size() <= 5 && token[0] >= 'a' && token[0] <= 'h' &&
         token[1] >= '1' && token[1] <= '8';
}

bool applyMoveText(const std::string& token) {
  // Only a legal move is played: a move the position cannot hold would
  // corrupt the board for every later command.
  const Move move = legalMoveFromText(token);
  if (move == 0) return false;
  playGameMove(move);
  return true;
}

void quitCommand() {
  session.searchRequested = true;
  session.forceMode = false;
  session.quitRequested = true;
}

void interpretLine(const std::string& line) {
  if (line.empty()) return;
  session.searchRequested = false;
  const size_t space = line.find(' ');
  const std::string word = space == std::string::npos ? line : line.substr(0, space);

  if (word == "epdtest" && !session.xboardMode) return epdtestCommand(line);
  if (word == "eval") return evalCommand();
  if (word == "help" && !session.xboardMode) return helpCommand();
  if (word == "setboard") return setboardCommand(line);
  if (word == "perft" && !session.xboardMode) return perftCommand(line);
  if (word == "xboard" && !session.xboardMode) {
    setProtocolMode(session.uciMode, true);
    sendLine(" ");
    return;
  }
  if (word == "uci" || word == "Uci" || word == "UCI") return uciCommand();
  if (word == "isready" && session.uciMode) return isreadyCommand();
  if (word == "ucinewgame" && session.uciMode) return newGame();
  if (word == "setoption" && session.uciMode) return setoptionCommand(line);
  if (word == "position" && session.uciMode) return positionCommand(line);
  if (word == "protover" && session.xboardMode) return protoverCommand();
  if (word == "ping" && session.xboardMode) return pingCommand(line);
  if (word == "new" && session.xboardMode) return xboardNewCommand();
  if (word == "edit" && session.xboardMode) return editCommand();
  if (word == "undo") return takeBack(1);
  if (word == "remove") return takeBack(2);
  if (word == "quit") return quitCommand();
  if ((word == "hard" || word == "easy") && session.xboardMode) {
    session.ponderEnabled = word == "hard";
    return;
  }
  if (word == "cores" && session.xboardMode) return coresCommand(line);
  if (word == "option" && session.xboardMode) return optionCommand(line);
  if (word == "memory" && session.xboardMode) return memoryCommand(line);
  if (word == "egtpath" && session.xboardMode) return egtpathCommand(line);
  if (word == "analyze" && session.xboardMode) {
    session.analyzeMode = true;
    return;
  }
  if (word == "exit" && session.analyzeMode) {
    session.analyzeMode = false;
    return;
  }
  // Words that need no answer here; "stop", "ponderhit" and "?" matter only
  // while the engine searches, where they are read before the search ends.
  if (word == "random" || word == "otim" || word == "?" || word == "draw" || word == "result" ||
      word == "accepted" || word == "rejected" || word == "easy" || word == "hard" || word == "stop" ||
      word == "ponderhit")
    return;
  if (word == "force" && session.xboardMode) {
    session.forceMode = true;
    session.searchRequested = false;
    return;
  }
  if (word == "go") {
    if (session.xboardMode) {
      session.forceMode = false;
      session.searchRequested = true;
    }
    if (session.uciMode) uciGoCommand(line);
    return;
  }
  if ((word == "white" || word == "black") && session.xboardMode) return sideCommand(word == "black");
  if ((word == "level" || word == "st" || word == "sd" || word == "time") && session.xboardMode)
    return timeCommand(word, line);
  if ((word == "post" || word == "nopost") && session.xboardMode) return postCommand(word == "post");
  if ((word == "c" || word == "#" || word == ".") && session.editMode) return editModeCommand(word);
  if (session.editMode) return placePieceCommand(word);
  if (word == "." && session.analyzeMode) return;   // a request for an analysis status line
  if (word == "variant" && session.xboardMode) return variantCommand(line);
  if ((isMoveText(word) || (session.chess960 && isCastlingText(word))) && session.xboardMode) return opponentMove(word);
  sendLine("Unknown command," + word);
}
