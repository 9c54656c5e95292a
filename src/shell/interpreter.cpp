#include "shell/interpreter.h"

#include <climits>
#include <cstdlib>

#include "board/output.h"
#include "search/pv.h"
#include "shell/commands.h"
#include "shell/gamemove.h"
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

bool parseInt(const std::string& text, int& value) {
  if (text.empty() || text.size() > 12) return false;
  size_t i = 0;
  if (text[0] == '-' || text[0] == '+') i = 1;
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); k++)
    if (text[k] < '0' || text[k] > '9') return false;
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v < INT_MIN || v > INT_MAX) return false;
  value = (int)v;
  return true;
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

void interpretLine(const std::string& line) {
  if (line.empty()) return;
  searchRequested = false;
  const size_t space = line.find(' ');
  const std::string word = space == std::string::npos ? line : line.substr(0, space);

  if (word == "epdtest" && !xboardMode) return epdtestCommand(line);
  if (word == "eval") return evalCommand();
  if (word == "help" && !xboardMode) return helpCommand();
  if (word == "setboard") return setboardCommand(line);
  if (word == "perft" && !xboardMode) return perftCommand(line);
  if (word == "xboard" && !xboardMode) {
    setProtocolMode(uciMode, true);
    sendLine(" ");
    return;
  }
  if (word == "uci" || word == "Uci" || word == "UCI") return uciCommand();
  if (word == "isready" && uciMode) return sendLine("readyok");
  if (word == "ucinewgame" && uciMode) return newGame();
  if (word == "setoption" && uciMode) return setoptionCommand(line);
  if (word == "position" && uciMode) return positionCommand(line);
  if (word == "protover" && xboardMode) return protoverCommand();
  if (word == "ping" && xboardMode) return pingCommand(line);
  if (word == "new" && xboardMode) return xboardNewCommand();
  if (word == "edit" && xboardMode) return editCommand();
  if (word == "undo") return takeBack(1);
  if (word == "remove") return takeBack(2);
  if (word == "quit") {
    searchRequested = true;
    forceMode = false;
    quitRequested = true;
    return;
  }
  if ((word == "hard" || word == "easy") && xboardMode) {
    ponderEnabled = word == "hard";
    return;
  }
  if (word == "cores" && xboardMode) return coresCommand(line);
  if (word == "analyze" && xboardMode) {
    analyzeMode = true;
    return;
  }
  if (word == "exit" && analyzeMode) {
    analyzeMode = false;
    return;
  }
  // Words that need no answer here; "stop", "ponderhit" and "?" matter only
  // while the engine searches, where they are read before the search ends.
  if (word == "random" || word == "otim" || word == "?" || word == "draw" || word == "result" ||
      word == "accepted" || word == "rejected" || word == "easy" || word == "hard" || word == "stop" ||
      word == "ponderhit")
    return;
  if (word == "force" && xboardMode) {
    forceMode = true;
    searchRequested = false;
    return;
  }
  if (word == "go") {
    if (xboardMode) {
      forceMode = false;
      searchRequested = true;
    }
    if (uciMode) uciGoCommand(line);
    return;
  }
  if ((word == "white" || word == "black") && xboardMode) return sideCommand(word == "black");
  if ((word == "level" || word == "st" || word == "sd" || word == "time") && xboardMode)
    return timeCommand(word, line);
  if ((word == "post" || word == "nopost") && xboardMode) {
    showThinking = word == "post";
    return;
  }
  if ((word == "c" || word == "#" || word == ".") && editMode) return editModeCommand(word);
  if (editMode) return placePieceCommand(word);
  if (word == "." && analyzeMode) return;   // a request for an analysis status line
  if (isMoveText(word) && xboardMode) return opponentMove(word);
  sendLine("Unknown command," + word);
}
