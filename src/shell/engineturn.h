// The engine's own turns: its move (book or search), thinking on the
// opponent's time, and analysis.
#pragma once

#include <string>

#include "search/report.h"

// Searches the game position with the search state of a new move, the
// session's depth limit and the protocol's thinking lines; the score and
// the mate go to the session, and a position without a legal move has its
// result printed.
ThinkResult searchGamePosition();
// One pass of the engine's move: book or search, print, announce; under
// xboard and in the console the move is played on the game board, under UCI
// the game stays the position "position" set.
void playEngineMove();
// xboard "hard": after the engine's move, searches the position after the
// reply it expects until the opponent's move arrives; plays at once when the
// reply was the expected one, otherwise puts the game back as it was.
void ponderOnOpponentsTime();
// xboard analyze: searches the game position without moving until a line
// arrives (or the search ends by itself).
void analysePosition();
// The engine has a turn to take before it reads the next line.
bool engineTurnDue();
// Takes the turn that is due: the move, analysis or pondering, each followed
// by the board check.
void takeEngineTurn();
// Interprets one line read in the main loop, then checks the board.
void serveInputLine(const std::string& line);
// Runs the main loop on the queued input until "quit" or the end of input.
void runMainLoop();
