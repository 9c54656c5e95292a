// xboard commands: handshake, side, time settings, the opponent's move,
// edit mode and take-back.
#include <string>

#include "board/castling.h"
#include "board/consistency.h"
#include "board/masks.h"
#include "board/numbers.h"
#include "board/output.h"
#include "board/plystate.h"
#include "egtb/tables.h"
#include "eval/network.h"
#include "search/limits.h"
#include "search/repetition.h"
#include "search/search.h"
#include "search/timecontrol.h"
#include "shell/commands.h"
#include "shell/fen.h"
#include "shell/gameend.h"
#include "shell/gamemove.h"
#include "shell/options.h"
#include "shell/shellstate.h"
#include "shell/tokens.h"
#include "shell/version.h"

static const int maxPingLength = 100;

void protoverCommand() {
  sendLine("feature setboard=1");
  sendLine("feature ping=1");
  sendLine("feature myname=\"" + engineName + " " + engineVersion + "\"");
  sendLine("feature analyze=1 colors=0 sigint=0 smp=1 memory=1 egt=\"syzygy\"");
  sendLine(std::string("feature option=\"Use NNUE -check ") + (defaultNetworkEnabled ? "1" : "0") + "\"");
  sendLine("feature option=\"EvalFile -file " + std::string(internalNetworkName) + "\"");
  sendLine("feature variants=\"normal,fischerandom\"");
  sendLine("feature done=1");
}

void pingCommand(const std::string& line) {
  sendLine("pong " + restOfLine(line).substr(0, maxPingLength));
}

void postCommand(bool post) { session.showThinking = post; }

void sideCommand(bool blackToMove) {
  const Side side = blackToMove ? black : white;
  if (game.board.position.sideToMove == side) return;
  // The key and the check flag follow the side to move; an en-passant square
  // belongs to the other side's turn and lapses.
  game.board.position.sideToMove = side;
  game.board.plyStack[1].epSquare = 0;
  completeSetUp(game.board);
  game.board.keyHistory[game.board.plyStack[1].halfmoveClock] = game.board.plyStack[1].hashKey;
}

// Longest time a field may give: a hundred thousand minutes.
static const int64_t maxFieldMilliseconds = 100000LL * 60 * 1000;

// Reads seconds with an optional fraction ("12", "0.5") as milliseconds;
// digits beyond the thousandths are dropped.
static bool parseSecondsAsMilliseconds(const std::string& text, int64_t& value) {
  const size_t point = text.find('.');
  int whole = 0;
  if (!parseInt(text.substr(0, point), whole) || whole < 0) return false;
  int64_t ms = (int64_t)whole * 1000;
  if (point != std::string::npos) {
    int64_t scale = 100;
    for (size_t i = point + 1; i < text.size(); i++) {
      if (text[i] < '0' || text[i] > '9') return false;
      ms += (text[i] - '0') * scale;
      scale /= 10;
    }
  }
  if (ms > maxFieldMilliseconds) return false;
  value = ms;
  return true;
}

// "level MPS BASE INC": a command with a missing or malformed field changes nothing.
static void levelCommand(const std::string& line) {
  const std::vector<std::string> t = splitTokens(line);
  if (t.size() < 4) return;
  int moves = 0, minutes = 0, seconds = 0;
  int64_t increment = 0;
  if (!parseInt(t[1], moves) || moves < 0) return;
  const size_t colon = t[2].find(':');
  if (colon == std::string::npos) {
    if (!parseInt(t[2], minutes)) return;
  } else if (!parseInt(t[2].substr(0, colon), minutes) ||
             !parseInt(t[2].substr(colon + 1), seconds)) {
    return;
  }
  if (!parseSecondsAsMilliseconds(t[3], increment)) return;
  if (minutes < 0 || minutes > 100000 || seconds < 0 || seconds > 100000) return;
  session.depthLimited = false;
  session.time.movesPerControl = moves;
  session.time.mode = moves == 0 ? wholeGame : movesPerPeriod;
  session.time.clock = ((int64_t)minutes * 60 + seconds) * 1000;
  session.time.increment = increment;
  session.time.movesToGo = session.time.movesPerControl;
}

void timeCommand(const std::string& word, const std::string& line) {
  if (word == "level") return levelCommand(line);
  int n = 0;
  int64_t ms = 0;
  const std::vector<std::string> t = splitTokens(line);
  if (t.size() < 2) return;
  if (word == "st") {
    if (!parseSecondsAsMilliseconds(t[1], ms)) return;
    session.time.mode = fixedTimePerMove;
    session.time.movesPerControl = 0;
    session.time.moveTime = ms;
    session.time.increment = 0;
    session.depthLimited = false;
  } else if (word == "sd") {
    if (!parseInt(t[1], n)) return;
    session.depthLimit = n < maxPly ? n : maxPly;
    session.depthLimited = true;
  } else if (word == "time") {
    // The engine's clock in centiseconds.
    if (!parseInt(t[1], n)) return;
    session.time.clock = (int64_t)n * 10;
  }
}

// "egtpath syzygy PATH": the Syzygy folders, given to their option; other
// kinds of tables are not the engine's.
void egtpathCommand(const std::string& line) {
  const std::vector<std::string> t = splitTokens(line);
  if (t.size() >= 3 && t[1] == "syzygy") setOption("SyzygyPath", textAfterTokens(line, 2));
}

// "memory N": the megabytes the tables may take, given to the hash option.
void memoryCommand(const std::string& line) {
  const std::vector<std::string> t = splitTokens(line);
  if (t.size() >= 2) setOption("Hash", t[1]);
}

// "option NAME=VALUE": an option the engine offered, through the option
// table; a check's 1 and 0 are true and false there. The value is the rest
// of the line, spaces and all but for those at its ends.
void optionCommand(const std::string& line) {
  const std::string setting = textAfterTokens(line, 1);
  const size_t equals = setting.find('=');
  if (equals == std::string::npos) return;
  const std::string name = trimmedText(setting.substr(0, equals));
  std::string value = trimmedText(setting.substr(equals + 1));
  if (name == "Use NNUE") value = value == "1" ? "true" : value == "0" ? "false" : value;
  if (name == "Use NNUE" || name == "EvalFile") setOption(name, value);
}

void coresCommand(const std::string& line) {
  const std::vector<std::string> t = splitTokens(line);
  if (t.size() >= 2) setOption("Threads", t[1]);
}

void xboardNewCommand() {
  // A variant lasts until the next game (xboard names it after "new").
  setOption("UCI_Chess960", "false");
  newGame();
  // A depth set by "sd" lasts until the next game or time control.
  session.depthLimited = false;
}

void variantCommand(const std::string& line) {
  const std::string name = restOfLine(line);
  if (name == "fischerandom" || name == "normal")
    setOption("UCI_Chess960", name == "fischerandom" ? "true" : "false");
  else
    sendLine("Error (unsupported variant): " + name);
}

void opponentMove(const std::string& token) {
  if (!applyMoveText(token)) {
    sendLine("Illegal move: " + token);
    return;
  }
  pushGameRecord();
  // In analysis the moves only set up the position to think about.
  if (session.analyzeMode) return;
  announceDraws();
  if (session.forceMode) {
    if (game.board.position.sideToMove == black)
      session.forceMovesWhite++;
    else
      session.forceMovesBlack++;
  } else {
    session.searchRequested = true;
  }
}

void editCommand() {
  // A second "edit" inside edit mode keeps the position the first one saved:
  // the board in between is half built.
  if (!session.editMode) {
    session.positionBeforeEdit = game.board.position;
    session.stateBeforeEdit = game.board.plyStack[1];
  }
  session.editMode = true;
  session.editColour = white;
  session.bookActive = false;
}

void placePieceCommand(const std::string& word) {
  static const char letters[] = "PNBRQK";
  if (word.size() < 3) return;
  int type = 0;
  for (int k = 0; k < 6; k++)
    if (word[0] == letters[k]) type = k + 1;
  const Square s = squareFromName(word.c_str() + 1);
  if (type == 0 || s == noSquare) return;
  // A man placed on an occupied square replaces the one there.
  clearSquare(game.board.position, s);
  pieceSet(game.board.position, session.editColour, type) |= squareMask[s];
  rebuildDerivedSets(game.board.position);
}

void editModeCommand(const std::string& word) {
  if (word == "c") {
    session.editColour ^= 1;
  } else if (word == "#") {
    clearPosition(game.board.position);
  } else {
    session.editMode = false;
    game.board.position.sideToMove = session.editColour;
    PlyState& ps = game.board.plyStack[1];
    session.time.movesToGo = session.time.movesPerControl;
    ps.epSquare = 0;
    ps.castleRights = castlingRightsOnBoard(game.board.position);
    completeSetUp(game.board);
    if (!positionIsPlayable(game.board)) {
      game.board.position = session.positionBeforeEdit;
      game.board.plyStack[1] = session.stateBeforeEdit;
    } else {
      // The rights read off the board are those of chess.
      setStandardCastling(game.board.castling);
      // The edited position starts the game's records, as a FEN does: a
      // take-back goes no further back than it.
      game.recordTop = -1;
      pushGameRecord();
      markGameSetUp(1);
    }
    game.board.plyStack[1].halfmoveClock = 0;
    game.board.keyHistory[0] = game.board.plyStack[1].hashKey;
  }
}

void takeBack(int n) {
  if (game.ply < n) return;
  game.ply -= n;
  // The book compares the game with this list: the moves taken back leave it.
  game.moveHistory.resize(game.moveHistory.size() > (size_t)n ? game.moveHistory.size() - n : 0);
  game.recordTop = game.ply < maxGameRecord ? game.ply : maxGameRecord;
  if (game.ply > maxGameRecord) return;   // that position was not recorded
  const GameRecord& r = game.records[game.recordTop];
  for (int i = 0; i < pieceSetCount; i++) game.board.position.*pieceSetByIndex(i) = r.pieces[i];
  game.board.position.sideToMove = r.side;
  game.board.plyStack[1].epSquare = r.epSquare;
  // A record from before an edit may hold rights the board's castling
  // moves no longer have men for.
  game.board.plyStack[1].castleRights = castlingRightsStanding(game.board.position, game.board.castling, r.castleRights);
  completeSetUp(game.board);
  game.board.plyStack[1].halfmoveClock = 0;
  game.board.keyHistory[0] = game.board.plyStack[1].hashKey;
  session.time.movesToGo = r.movesToGo;
  releaseEndgameClasses();
}
