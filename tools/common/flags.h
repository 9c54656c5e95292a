// The tools' command lines: each tool lists its flags in one table (name,
// value, help, where the value goes); one reader refuses what the table does
// not name, and the help is printed from the same rows.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Stores a flag's value (empty for a flag that takes none); false when the
// value is refused, with why it is (left empty: the value is only quoted).
typedef std::function<bool(const std::string& value, std::string& why)> FlagReader;

// One flag of a tool.
struct Flag {
  const char* name;        // "--out", "-o"
  const char* valueName;   // the value's name in the help ("FILE"); nullptr for a flag that takes none
  std::string help;        // the help text, '\n' between its lines
  FlagReader read;
  bool given = false;      // set when the command line names the flag
};

// A tool's command line: its flags and its other words (operands).
struct FlagTable {
  const char* tool;                   // "kalvo-datagen": the messages start with it
  const char* synopsis;               // the help's first lines ("usage: ..."), each ending with '\n'
  std::vector<Flag> flags;
  int refusedExit = 2;                // the exit code of a command line that is refused
  const char* operandName = nullptr;  // "PGN": the operands' name in the help; nullptr when the tool takes none
  const char* operandHelp = nullptr;
  FlagReader readOperand = nullptr;   // stores one operand; its why is the whole message
};

// A flag that takes no value: it sets target.
FlagReader switchFlag(bool& target);
// A value that must not be empty, stored in target.
FlagReader textFlag(std::string& target);
// A value that must not be empty, appended to target (the flag may be repeated).
FlagReader textListFlag(std::vector<std::string>& target);
// Reads a whole number from lowest to highest; false with why otherwise.
bool readWholeNumber(const std::string& text, int64_t lowest, int64_t highest, int64_t& value, std::string& why);
// Reads a finite number above lowest (or equal to it, when lowestIncluded)
// and at most highest; false with why otherwise.
bool readRealNumber(const std::string& text, double lowest, bool lowestIncluded, double highest, double& value,
                    std::string& why);

// A whole number from lowest to highest, stored in target.
template <typename T>
FlagReader wholeFlag(T& target, int64_t lowest, int64_t highest) {
  return [&target, lowest, highest](const std::string& value, std::string& why) {
    int64_t n = 0;
    if (!readWholeNumber(value, lowest, highest, n, why)) return false;
    target = (T)n;
    return true;
  };
}

// A number above lowest (or from it, when lowestIncluded) to highest, stored in target.
template <typename T>
FlagReader realFlag(T& target, double lowest, bool lowestIncluded, double highest) {
  return [&target, lowest, lowestIncluded, highest](const std::string& value, std::string& why) {
    double x = 0;
    if (!readRealNumber(value, lowest, lowestIncluded, highest, x, why)) return false;
    target = (T)x;
    return true;
  };
}

// The help's note of a flag's default, from the value the tool starts with:
// " (default book.bk)", " (default 24)", " (default 0.5)".
std::string defaultNote(const std::string& value);
std::string defaultNote(double value);

// Whether any argument is -h or --help.
bool helpWanted(const std::vector<std::string>& args);
// Reads the arguments (without the program's name) into the table's
// targets: "--name value", "--name=value", operands where the tool takes
// them, and after "--" operands only. False with the message in error on an
// unknown flag, a missing or refused value, or a refused operand.
bool parseFlags(const std::vector<std::string>& args, FlagTable& table, std::string& error);
// Whether the command line named this flag.
bool flagGiven(const FlagTable& table, const std::string& name);
// Prints the synopsis, then a line for every flag and the operands.
void printFlagHelp(const FlagTable& table, std::ostream& out);
// Prints "TOOL: error" and the help on standard error; the refused exit code.
int refuseCommandLine(const FlagTable& table, const std::string& error);
// Reads the command line: -1 when the tool is to go on; else its exit code,
// 0 after the help asked for on standard output, or the refused exit code.
int readCommandLine(int argc, char** argv, FlagTable& table);
