#include "shell/interpreter.h"

#include <climits>
#include <cstdlib>

#include "board/output.h"
#include "search/pv.h"
#include "shell/commands.h"
#include "shell/gamemove.h"
#include "shell/options.h"
#include "shell/shellstate.h"

void quitCommand() {
  session.searchRequested = true;
  session.forceMode = false;
  session.quitRequested = true;
}

// The protocols and states a command applies in: a row applies when the
// session speaks one of its protocols and is in every state it names.
enum CommandModes {
  inConsole = 1 << consoleProtocol,
  inUci = 1 << uciProtocol,
  inXboard = 1 << xboardProtocol,
  notXboard = inConsole | inUci,
  anyProtocol = inConsole | inUci | inXboard,
  whileAnalyzing = 8,   // xboard analyze mode is on
  whileEditing = 16     // xboard edit mode is on
};

// A handler's two texts: the command word and the whole line.
typedef const std::string& CommandText;

// A command: its word, where it applies, and what it does.
struct Command {
  const char* name;
  int modes;
  void (*run)(CommandText word, CommandText line);
};

static void ignoreCommand(CommandText, CommandText) {}

// The commands in the order they are tried: the first row of the word that
// applies runs. A word that applies nowhere is placed as a man in edit
// mode, taken as the opponent's move under xboard, or refused. "stop",
// "ponderhit" and "?" matter only while the engine searches, where they are
// read before the search ends; here they, and words that need no answer,
// are ignored.
static const Command commands[] = {
    {"epdtest", notXboard, [](CommandText, CommandText line) { epdtestCommand(line); }},
    {"eval", anyProtocol, [](CommandText, CommandText) { evalCommand(); }},
    {"help", notXboard, [](CommandText, CommandText) { helpCommand(); }},
    {"setboard", anyProtocol, [](CommandText, CommandText line) { setboardCommand(line); }},
    {"perft", notXboard, [](CommandText, CommandText line) { perftCommand(line); }},
    {"xboard", notXboard,
     [](CommandText, CommandText) {
       session.protocol = xboardProtocol;
       sendLine(" ");
     }},
    {"uci", anyProtocol, [](CommandText, CommandText) { uciCommand(); }},
    {"Uci", anyProtocol, [](CommandText, CommandText) { uciCommand(); }},
    {"UCI", anyProtocol, [](CommandText, CommandText) { uciCommand(); }},
    {"isready", inUci, [](CommandText, CommandText) { isreadyCommand(); }},
    {"ucinewgame", inUci, [](CommandText, CommandText) { newGame(); }},
    {"setoption", inUci, [](CommandText, CommandText line) { setoptionCommand(line); }},
    {"position", inUci, [](CommandText, CommandText line) { positionCommand(line); }},
    {"protover", inXboard, [](CommandText, CommandText) { protoverCommand(); }},
    {"ping", inXboard, [](CommandText, CommandText line) { pingCommand(line); }},
    {"new", inXboard, [](CommandText, CommandText) { xboardNewCommand(); }},
    {"edit", inXboard, [](CommandText, CommandText) { editCommand(); }},
    {"undo", anyProtocol, [](CommandText, CommandText) { takeBack(1); }},
    {"remove", anyProtocol, [](CommandText, CommandText) { takeBack(2); }},
    {"quit", anyProtocol, [](CommandText, CommandText) { quitCommand(); }},
    {"hard", inXboard, [](CommandText, CommandText) { session.ponderEnabled = true; }},
    {"easy", inXboard, [](CommandText, CommandText) { session.ponderEnabled = false; }},
    {"cores", inXboard, [](CommandText, CommandText line) { coresCommand(line); }},
    {"option", inXboard, [](CommandText, CommandText line) { optionCommand(line); }},
    {"memory", inXboard, [](CommandText, CommandText line) { memoryCommand(line); }},
    {"egtpath", inXboard, [](CommandText, CommandText line) { egtpathCommand(line); }},
    {"analyze", inXboard, [](CommandText, CommandText) { session.analyzeMode = true; }},
    {"exit", anyProtocol | whileAnalyzing, [](CommandText, CommandText) { session.analyzeMode = false; }},
    {"random", anyProtocol, ignoreCommand},
    {"otim", anyProtocol, ignoreCommand},
    {"?", anyProtocol, ignoreCommand},
    {"draw", anyProtocol, ignoreCommand},
    {"result", anyProtocol, ignoreCommand},
    {"accepted", anyProtocol, ignoreCommand},
    {"rejected", anyProtocol, ignoreCommand},
    {"easy", notXboard, ignoreCommand},
    {"hard", notXboard, ignoreCommand},
    {"stop", anyProtocol, ignoreCommand},
    {"ponderhit", anyProtocol, ignoreCommand},
    {"force", inXboard,
     [](CommandText, CommandText) {
       session.forceMode = true;
       session.searchRequested = false;
     }},
    {"go", inXboard,
     [](CommandText, CommandText) {
       session.forceMode = false;
       session.searchRequested = true;
     }},
    {"go", inUci, [](CommandText, CommandText line) { uciGoCommand(line); }},
    {"go", inConsole, ignoreCommand},
    {"white", inXboard, [](CommandText, CommandText) { sideCommand(false); }},
    {"black", inXboard, [](CommandText, CommandText) { sideCommand(true); }},
    {"level", inXboard, timeCommand},
    {"st", inXboard, timeCommand},
    {"sd", inXboard, timeCommand},
    {"time", inXboard, timeCommand},
    {"post", inXboard, [](CommandText, CommandText) { postCommand(true); }},
    {"nopost", inXboard, [](CommandText, CommandText) { postCommand(false); }},
    {"c", anyProtocol | whileEditing, [](CommandText word, CommandText) { editModeCommand(word); }},
    {"#", anyProtocol | whileEditing, [](CommandText word, CommandText) { editModeCommand(word); }},
    {".", anyProtocol | whileEditing, [](CommandText word, CommandText) { editModeCommand(word); }},
    // A request for an analysis status line.
    {".", anyProtocol | whileAnalyzing, ignoreCommand},
    {"variant", inXboard, [](CommandText, CommandText line) { variantCommand(line); }},
};

// Whether a row applies in the session as it is.
static bool commandApplies(const Command& c) {
  if (!(c.modes & (1 << session.protocol))) return false;
  if ((c.modes & whileAnalyzing) && !session.analyzeMode) return false;
  return !(c.modes & whileEditing) || session.editMode;
}

void interpretLine(const std::string& line) {
  if (line.empty()) return;
  session.searchRequested = false;
  const size_t space = line.find(' ');
  const std::string word = space == std::string::npos ? line : line.substr(0, space);
  for (const Command& c : commands)
    if (word == c.name && commandApplies(c)) return c.run(word, line);
  if (session.editMode) return placePieceCommand(word);
  if ((isMoveText(word) || (session.chess960 && isCastlingText(word))) && session.protocol == xboardProtocol)
    return opponentMove(word);
  sendLine("Unknown command," + word);
}
