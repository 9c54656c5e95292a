// Thinking lines: the search's reports in the UCI, xboard and console forms.
#pragma once

#include <string>

#include "search/report.h"

// The reporter of the protocol in use: UCI lines and the root move searched
// under UCI, xboard lines under xboard, UCI lines alone in the console;
// thinking lines only while the session shows them.
const SearchReporter* protocolReporter();
// A message for the user in the protocol's form: "telluser" under xboard,
// "info string" under UCI and in the console.
void tellUser(const std::string& text);
// The moves to the mate a mate score gives: positive when the side to move
// mates, negative when it is mated.
int mateMoves(int score);
// One thinking line in the UCI form (also the console's), without its line feed.
std::string uciThinkingLine(const IterationReport& r);
// One thinking line in the xboard form, without its line feed.
std::string xboardThinkingLine(const IterationReport& r);
