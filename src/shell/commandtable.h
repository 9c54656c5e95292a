// The command table: each command word with the protocols and states it
// applies in, how it is heard when it arrives during a search, and its
// handler. The interpreter runs the row of a line's word between searches;
// the listening (listening.cpp) reads the same row during a search.
#pragma once

#include <string>

#include "shell/shellstate.h"

// The protocols and states a command applies in: a row applies when the
// session speaks one of its protocols and is in every state it names.
enum CommandModes {
  inConsole = 1 << consoleProtocol,
  inUci = 1 << uciProtocol,
  inXboard = 1 << xboardProtocol,
  notXboard = inConsole | inUci,
  anyProtocol = inConsole | inUci | inXboard,
  whileAnalyzing = 1 << protocolCount,         // xboard analyze mode is on
  whileEditing = 1 << (protocolCount + 1),     // xboard edit mode is on
  whilePondering = 1 << (protocolCount + 2),   // a ponder search runs: a row only a search hears
  anyLetterCase = 1 << (protocolCount + 3)     // not a state: the word matches in any letter case
};

// How a command is heard when it arrives during a search: the searches that
// hear it at once (in the others it waits for the search's end or, under
// xboard, ends a ponder search or an analysis first), and what hearing it
// does besides running the handler.
enum SearchHearing {
  notHeard = 0,
  heardInUci = 1 << 0,             // in a search of the UCI protocol (or the console's)
  heardMovingXboard = 1 << 1,      // in an xboard search for the engine's move
  heardPonderingXboard = 1 << 2,   // in an xboard search on the opponent's time
  heardAnalysingXboard = 1 << 3,   // in an xboard analysis
  heardAlways = heardInUci | heardMovingXboard | heardPonderingXboard | heardAnalysingXboard,
  stopsSearch = 1 << 4,            // the search ends at it
  beginsNextSearch = 1 << 5,       // not run yet: it and the lines after it belong to the next
                                   // search, and a search that waits for "stop" ends at it
  heardPastNextSearch = 1 << 6     // heard even after a line that begins the next search (the
                                   // others wait for that search; a stop still ends this one)
};

// A handler's two texts: the command word and the whole line.
typedef const std::string& CommandText;

// A command: its word, where it applies, how a search hears it, and what it does.
struct Command {
  const char* name;
  int modes;     // CommandModes
  int hearing;   // SearchHearing
  void (*run)(CommandText word, CommandText line);
};

// The first row of the word that applies in the session as it is, or nullptr.
const Command* findCommand(const std::string& word);
