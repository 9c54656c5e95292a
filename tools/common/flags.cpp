#include "common/flags.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "board/numbers.h"

// Columns between the flags' names and their help.
static const size_t helpGap = 2;

FlagReader switchFlag(bool& target) {
  return [&target](const std::string&, std::string&) { return target = true; };
}

FlagReader textFlag(std::string& target) {
  return [&target](const std::string& value, std::string&) {
    target = value;
    return !value.empty();
  };
}

FlagReader textListFlag(std::vector<std::string>& target) {
  return [&target](const std::string& value, std::string&) {
    target.push_back(value);
    return !value.empty();
  };
}

bool readWholeNumber(const std::string& text, int64_t lowest, int64_t highest, int64_t& value, std::string& why) {
  if (parseInteger(text, value) && value >= lowest && value <= highest) return true;
  why = "\"" + text + "\" (a whole number from " + std::to_string(lowest) +
        (highest == INT64_MAX ? " up" : " to " + std::to_string(highest)) + " is needed)";
  return false;
}

// A number as the help writes it: 1000, 16384, 0.5, 1e-08.
static std::string numberText(double x) {
  char text[32];
  const bool whole = x == std::floor(x) && std::fabs(x) < 1e15;
  std::snprintf(text, sizeof text, whole ? "%.0f" : "%g", x);
  return text;
}

bool readRealNumber(const std::string& text, double lowest, bool lowestIncluded, double highest, double& value,
                    std::string& why) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  if (!text.empty() && *end == 0 && std::isfinite(value) && (value > lowest || (lowestIncluded && value == lowest)) &&
      value <= highest)
    return true;
  why = "\"" + text + "\" (a number " + (lowestIncluded ? "from " : "above ") + numberText(lowest) + ", at most " +
        numberText(highest) + " is needed)";
  return false;
}

std::string defaultNote(const std::string& value) { return " (default " + value + ")"; }

std::string defaultNote(double value) { return defaultNote(numberText(value)); }

bool helpWanted(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "-h" || a == "--help") return true;
  return false;
}

// The row of a flag's name, or nullptr.
static Flag* findFlag(FlagTable& table, const std::string& name) {
  for (Flag& f : table.flags)
    if (name == f.name) return &f;
  return nullptr;
}

bool parseFlags(const std::vector<std::string>& args, FlagTable& table, std::string& error) {
  bool flagsEnd = false;
  for (size_t i = 0; i < args.size(); i++) {
    const std::string& arg = args[i];
    if (!flagsEnd && arg == "--") {
      flagsEnd = true;
      continue;
    }
    if (flagsEnd || arg.empty() || arg == "-" || arg[0] != '-') {
      if (!table.operandName) {
        error = "unexpected argument \"" + arg + "\"";
        return false;
      }
      std::string why;
      if (!table.readOperand(arg, why)) {
        error = why.empty() ? "bad argument \"" + arg + "\"" : why;
        return false;
      }
      continue;
    }
    // "--name=value" gives the value in the same word.
    std::string name = arg, value;
    const size_t equals = arg.find('=');
    const bool valueInWord = arg.rfind("--", 0) == 0 && equals != std::string::npos;
    if (valueInWord) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    Flag* flag = findFlag(table, name);
    if (!flag) {
      error = "unknown option " + arg;
      return false;
    }
    if (!flag->valueName && valueInWord) {
      error = "option " + name + " takes no value";
      return false;
    }
    if (flag->valueName && !valueInWord) {
      if (i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return false;
      }
      value = args[++i];
    }
    std::string why;
    if (!flag->read(value, why)) {
      error = "bad value for " + name + ": " + (why.empty() ? "\"" + value + "\"" : why);
      return false;
    }
    flag->given = true;
  }
  return true;
}

bool flagGiven(const FlagTable& table, const std::string& name) {
  for (const Flag& f : table.flags)
    if (name == f.name) return f.given;
  return false;
}

// Prints a row of the help: the text's lines beside the name, from column width.
static void printHelpRow(const std::string& name, const std::string& help, size_t width, std::ostream& out) {
  out << "  " << name;
  size_t column = 2 + name.size();
  for (size_t start = 0; start <= help.size();) {
    size_t end = help.find('\n', start);
    if (end == std::string::npos) end = help.size();
    out << std::string(2 + width - column, ' ') << help.substr(start, end - start) << "\n";
    column = 0;
    start = end + 1;
  }
}

void printFlagHelp(const FlagTable& table, std::ostream& out) {
  out << table.synopsis;
  std::vector<std::string> names;
  size_t width = 0;
  for (const Flag& f : table.flags) {
    names.push_back(std::string(f.name) + (f.valueName ? std::string(" ") + f.valueName : ""));
    width = std::max(width, names.back().size());
  }
  if (table.operandName) width = std::max(width, std::string(table.operandName).size());
  width += helpGap;
  for (size_t i = 0; i < table.flags.size(); i++) printHelpRow(names[i], table.flags[i].help, width, out);
  if (table.operandName && table.operandHelp) printHelpRow(table.operandName, table.operandHelp, width, out);
}

int refuseCommandLine(const FlagTable& table, const std::string& error) {
  std::cerr << table.tool << ": " << error << "\n";
  printFlagHelp(table, std::cerr);
  return table.refusedExit;
}

int readCommandLine(int argc, char** argv, FlagTable& table) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (helpWanted(args)) {
    printFlagHelp(table, std::cout);
    return 0;
  }
  std::string error;
  if (!parseFlags(args, table, error)) return refuseCommandLine(table, error);
  return -1;
}
