/*
 * Dispatches each line by its first word: the command table wins, then edit-mode pieces, then
 * xboard moves.
 */
#include "shell/interpreter.h"

#include "board/output.h"
#include "shell/commands.h"
#include "shell/commandtable.h"
#include "shell/gamemove.h"
#include "shell/shellstate.h"

void quitCommand() {
  session.searchRequested = true;
  session.forceMode = false;
  session.quitRequested = true;
}

void interpretLine(const std::string& line) {
  if (line.empty()) return;
  // Cleared before dispatch, so that a handler such as quitCommand can raise it again.
  session.searchRequested = false;
  const size_t space = line.find(' ');
  const std::string word = space == std::string::npos ? line : line.substr(0, space);
  if (const Command* c = findCommand(word)) return c->run(word, line);
  if (session.editMode) return placePieceCommand(word);
  // Under other protocols even a well-formed move falls through to the unknown-command reply.
  if ((isMoveText(word) || (session.chess960 && isCastlingText(word))) && session.protocol == xboardProtocol)
    return opponentMove(word);
  sendLine("Unknown command," + word);
}
