/*
 * Turns a command word into the handler that fits the session at that moment. findCommand walks
 * the static table from the top and returns the first row whose word matches and whose protocol
 * and state bits agree with the global session. Handlers are held as plain function pointers, so
 * the lambdas capture nothing and work through session, the line's text or the functions they
 * call. Since some handlers change the very fields the lookup tests, such as the protocol or
 * analyze mode, the same word can find a different row, or none, on the next line.
 */
#include "shell/commandtable.h"

#include <cctype>

#include "board/output.h"
#include "shell/commands.h"
#include "shell/options.h"

// An empty handler still gives its word a row, so the word counts as known instead of falling
// through to the treatment of unknown words. The row's hearing flags work without it: "stop" and
// "?" end a search through stopsSearch, not through anything done here.
static void ignoreCommand(CommandText, CommandText) {}

// The commands; a word has more than one row only where its protocols or
// states tell the rows apart. A word no row takes is placed as a man in edit
// mode, taken as the opponent's move under xboard, or refused. "stop",
// "ponderhit" and "?" matter only while the engine searches; between searches
// they, and the words that need no answer, are ignored.
static const Command commands[] = {
    {"epdtest", notXboard, notHeard, [](CommandText, CommandText line) { epdtestCommand(line); }},
    {"eval", anyProtocol, notHeard, [](CommandText, CommandText) { evalCommand(); }},
    {"help", notXboard, notHeard, [](CommandText, CommandText) { helpCommand(); }},
    {"d", notXboard, notHeard, [](CommandText, CommandText) { boardCommand(); }},
    {"setboard", anyProtocol, notHeard, [](CommandText, CommandText line) { setboardCommand(line); }},
    {"perft", notXboard, notHeard, [](CommandText, CommandText line) { perftCommand(line); }},
    {"xboard", notXboard, notHeard,
     [](CommandText, CommandText) {
       // From the next lookup on, the inXboard rows apply and the notXboard rows do not. This row
       // is one of the latter, so a second "xboard" finds no row.
       session.protocol = xboardProtocol;
       sendLine(" ");
     }},
    {"uci", anyProtocol | anyLetterCase, heardInUci | beginsNextSearch, [](CommandText, CommandText) { uciCommand(); }},
    {"isready", inUci, heardInUci | heardPastNextSearch, [](CommandText, CommandText) { isreadyCommand(); }},
    {"ucinewgame", inUci, heardInUci | beginsNextSearch, [](CommandText, CommandText) { newGame(); }},
    {"setoption", inUci, notHeard, [](CommandText, CommandText line) { setoptionCommand(line); }},
    {"position", inUci, heardInUci | beginsNextSearch, [](CommandText, CommandText line) { positionCommand(line); }},
    {"stop", anyProtocol, heardInUci | stopsSearch, ignoreCommand},
    {"ponderhit", anyProtocol, heardInUci, [](CommandText, CommandText) { ponderhitCommand(); }},
    {"protover", inXboard, notHeard, [](CommandText, CommandText) { protoverCommand(); }},
    {"ping", inXboard, heardPonderingXboard, [](CommandText, CommandText line) { pingCommand(line); }},
    {"new", inXboard, notHeard, [](CommandText, CommandText) { xboardNewCommand(); }},
    {"edit", inXboard, notHeard, [](CommandText, CommandText) { editCommand(); }},
    {"undo", anyProtocol, notHeard, [](CommandText, CommandText) { takeBack(1); }},
    {"remove", anyProtocol, notHeard, [](CommandText, CommandText) { takeBack(2); }},
    {"quit", anyProtocol, heardAlways | stopsSearch | heardPastNextSearch,
     [](CommandText, CommandText) { quitCommand(); }},
    // xboard's pondering switch; no other protocol reads it.
    {"hard", anyProtocol, heardPonderingXboard, [](CommandText, CommandText) { session.ponderEnabled = true; }},
    {"easy", anyProtocol, notHeard, [](CommandText, CommandText) { session.ponderEnabled = false; }},
    {"cores", inXboard, notHeard, [](CommandText, CommandText line) { coresCommand(line); }},
    {"option", inXboard, notHeard, [](CommandText, CommandText line) { optionCommand(line); }},
    {"memory", inXboard, notHeard, [](CommandText, CommandText line) { memoryCommand(line); }},
    {"egtpath", inXboard, notHeard, [](CommandText, CommandText line) { egtpathCommand(line); }},
    {"analyze", inXboard, notHeard, [](CommandText, CommandText) { session.analyzeMode = true; }},
    {"exit", anyProtocol | whileAnalyzing, notHeard, [](CommandText, CommandText) { session.analyzeMode = false; }},
    {"random", anyProtocol, notHeard, ignoreCommand},
    {"otim", anyProtocol, heardPonderingXboard, ignoreCommand},
    // Move now.
    {"?", anyProtocol, heardMovingXboard | stopsSearch, ignoreCommand},
    {"draw", anyProtocol, notHeard, ignoreCommand},
    {"result", anyProtocol, notHeard, ignoreCommand},
    {"accepted", anyProtocol, notHeard, ignoreCommand},
    {"rejected", anyProtocol, notHeard, ignoreCommand},
    {"force", inXboard, notHeard,
     [](CommandText, CommandText) {
       // Keeps engineTurnDue from acting on a search request.
       session.forceMode = true;
       // Drops a request already made; otherwise it would still stand when force mode is left and
       // start a search nobody asked for then.
       session.searchRequested = false;
     }},
    {"go", inXboard, notHeard,
     [](CommandText, CommandText) {
       // Must be cleared along with setting the request, because engineTurnDue ignores
       // searchRequested while force mode is on.
       session.forceMode = false;
       // Only records the wish. The search starts once this handler has returned and runMainLoop
       // asks engineTurnDue again; playEngineMove then clears the flag.
       session.searchRequested = true;
     }},
    {"go", inUci, heardInUci | beginsNextSearch, [](CommandText, CommandText line) { uciGoCommand(line); }},
    {"go", inConsole, notHeard, ignoreCommand},
    {"white", inXboard, notHeard, [](CommandText, CommandText) { sideCommand(false); }},
    {"black", inXboard, notHeard, [](CommandText, CommandText) { sideCommand(true); }},
    {"level", inXboard, notHeard, timeCommand},
    {"st", inXboard, notHeard, timeCommand},
    {"sd", inXboard, notHeard, timeCommand},
    {"time", inXboard, heardPonderingXboard, timeCommand},
    {"post", inXboard, heardPonderingXboard, [](CommandText, CommandText) { postCommand(true); }},
    {"nopost", inXboard, heardPonderingXboard, [](CommandText, CommandText) { postCommand(false); }},
    {"c", anyProtocol | whileEditing, notHeard, [](CommandText word, CommandText) { editModeCommand(word); }},
    {"#", anyProtocol | whileEditing, notHeard, [](CommandText word, CommandText) { editModeCommand(word); }},
    {".", anyProtocol | whileEditing, notHeard, [](CommandText word, CommandText) { editModeCommand(word); }},
    // A request for an analysis status line, and its like while pondering.
    {".", anyProtocol | whileAnalyzing, heardAnalysingXboard, ignoreCommand},
    {".", inXboard | whilePondering, heardPonderingXboard, ignoreCommand},
    {"variant", inXboard, notHeard, [](CommandText, CommandText line) { variantCommand(line); }},
};

// Whether a row applies in the session as it is.
static bool commandApplies(const Command& c) {
  // CommandModes builds its protocol bits with the same shift, so the two must stay in step.
  if (!(c.modes & (1 << session.protocol))) return false;
  // A state bit only narrows a row: "exit" applies in analyze mode alone, while a row without the
  // bit applies whether the mode is on or off.
  if ((c.modes & whileAnalyzing) && !session.analyzeMode) return false;
  // Tests the purpose of the running search, not the ponderEnabled switch. The purpose is
  // ponderSearch only while such a search runs, so between searches these rows never apply.
  if ((c.modes & whilePondering) && session.searchPurpose != ponderSearch) return false;
  // A row without whileEditing passes here in edit mode too, so ordinary commands keep their
  // meaning while a board is being edited.
  return !(c.modes & whileEditing) || session.editMode;
}

// Whether word is the row's, in the letter case the row asks for.
static bool wordMatches(const Command& c, const std::string& word) {
  // The exact spelling is enough for every row; only rows marked anyLetterCase go on to the slower
  // comparison.
  if (word == c.name) return true;
  if (!(c.modes & anyLetterCase)) return false;
  const std::string name = c.name;
  // Equal lengths keep name[i] in range below and stop a mere beginning such as "uc" from matching
  // "uci".
  if (word.size() != name.size()) return false;
  // Only the typed word is lowered, so the name in an anyLetterCase row must be written in lower
  // case: "UCI" becomes u, c, i and matches "uci". The cast matters because tolower is undefined
  // for negative char values.
  for (size_t i = 0; i < word.size(); i++)
    if (std::tolower((unsigned char)word[i]) != name[i]) return false;
  return true;
}

// Row order decides when several rows fit: with edit and analyze mode both on, "." goes to the
// edit row, which stands first. The pointer leads into the static table and stays valid, but
// whether the row applies holds only until the session changes.
const Command* findCommand(const std::string& word) {
  for (const Command& c : commands)
    if (wordMatches(c, word) && commandApplies(c)) return &c;
  return nullptr;
}
