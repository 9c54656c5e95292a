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

  if (word == "epdtest" && session.protocol != xboardProtocol) return epdtestCommand(line);
  if (word == "eval") return evalCommand();
  if (word == "help" && session.protocol != xboardProtocol) return helpCommand();
  if (word == "setboard") return setboardCommand(line);
  if (word == "perft" && session.protocol != xboardProtocol) return perftCommand(line);
  if (word == "xboard" && session.protocol != xboardProtocol) {
    session.protocol = xboardProtocol;
    sendLine(" ");
    return;
  }
  if (word == "uci" || word == "Uci" || word == "UCI") return uciCommand();
  if (word == "isready" && session.protocol == uciProtocol) return isreadyCommand();
  if (word == "ucinewgame" && session.protocol == uciProtocol) return newGame();
  if (word == "setoption" && session.protocol == uciProtocol) return setoptionCommand(line);
  if (word == "position" && session.protocol == uciProtocol) return positionCommand(line);
  if (word == "protover" && session.protocol == xboardProtocol) return protoverCommand();
  if (word == "ping" && session.protocol == xboardProtocol) return pingCommand(line);
  if (word == "new" && session.protocol == xboardProtocol) return xboardNewCommand();
  if (word == "edit" && session.protocol == xboardProtocol) return editCommand();
  if (word == "undo") return takeBack(1);
  if (word == "remove") return takeBack(2);
  if (word == "quit") return quitCommand();
  if ((word == "hard" || word == "easy") && session.protocol == xboardProtocol) {
    session.ponderEnabled = word == "hard";
    return;
  }
  if (word == "cores" && session.protocol == xboardProtocol) return coresCommand(line);
  if (word == "option" && session.protocol == xboardProtocol) return optionCommand(line);
  if (word == "memory" && session.protocol == xboardProtocol) return memoryCommand(line);
  if (word == "egtpath" && session.protocol == xboardProtocol) return egtpathCommand(line);
  if (word == "analyze" && session.protocol == xboardProtocol) {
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
  if (word == "force" && session.protocol == xboardProtocol) {
    session.forceMode = true;
    session.searchRequested = false;
    return;
  }
  if (word == "go") {
    if (session.protocol == xboardProtocol) {
      session.forceMode = false;
      session.searchRequested = true;
    }
    if (session.protocol == uciProtocol) uciGoCommand(line);
    return;
  }
  if ((word == "white" || word == "black") && session.protocol == xboardProtocol) return sideCommand(word == "black");
  if ((word == "level" || word == "st" || word == "sd" || word == "time") && session.protocol == xboardProtocol)
    return timeCommand(word, line);
  if ((word == "post" || word == "nopost") && session.protocol == xboardProtocol) return postCommand(word == "post");
  if ((word == "c" || word == "#" || word == ".") && session.editMode) return editModeCommand(word);
  if (session.editMode) return placePieceCommand(word);
  if (word == "." && session.analyzeMode) return;   // a request for an analysis status line
  if (isMoveText(word) && session.protocol == xboardProtocol) return opponentMove(word);
  sendLine("Unknown command," + word);
}
