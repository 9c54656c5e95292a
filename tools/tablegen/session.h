// One run of the table generator: the folder of its files and where its
// report lines and its progress go.
#pragma once

#include <cstdio>
#include <string>

// The folder the files are written to or read from, without a final '/'.
extern std::string sessionFolder;

// Starts a run on the folder dir with the report and progress streams (either
// may be null); fills the registry's fixed tables on first use.
void startSession(const std::string& dir, FILE* reportTo, FILE* progressTo);
// Path of a file in the session's folder.
std::string sessionPath(const std::string& name);
// Prints a line of the report (printf format).
void report(const char* format, ...);
// Prints progress (printf format).
void showProgress(const char* format, ...);
// Stops the program with a message: the generator met a state it cannot go on from.
[[noreturn]] void fail(const std::string& text);
