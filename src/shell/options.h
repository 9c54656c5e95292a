// The UCI options: one table that advertises them, parses "setoption" and
// restores their defaults. Adding an option is adding a row.
#pragma once

#include <string>

enum OptionType { spinOption, checkOption, stringOption, buttonOption };

struct EngineOption {
  const char* name;            // the name GUIs see
  const char* otherSpelling;   // a second name "setoption" accepts, or nullptr
  OptionType type;
  int defaultNumber;           // the default of a spin option, and of a check option (1 true, 0 false)
  const char* defaultText;     // the default of a string option
  int min, max;                // bounds of a spin option
  void (*change)(const std::string& value);   // applies a value that passed the checks
};

// Prints the "option name" lines in the table's order.
void printOptions();
// Gives every option its default again (the reset of "uci").
void resetOptions();
// Applies a value to the named option; false when no option has that name
// or the value does not fit its type and bounds (nothing changes then).
bool setOption(const std::string& name, const std::string& value);
// Handles "setoption name NAME [value VALUE]": the name runs to the word
// "value" (names may hold spaces), the value is the rest of the line after
// it without the blanks at its ends (values may hold spaces), and a button
// has none.
void setoptionCommand(const std::string& line);
