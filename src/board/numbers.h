// Numbers read from text: the one decimal parser of commands, options and files.
#pragma once

#include <cstdint>
#include <string>

// Values beyond this (either sign) are read as this.
const int64_t largestReadNumber = INT64_C(1) << 62;

// Reads a whole decimal integer: an optional sign, then digits and nothing
// else; larger values saturate at largestReadNumber. False when text is not one.
bool parseInteger(const std::string& text, int64_t& value);
// parseInteger for a value that must fit an int; false when it does not.
bool parseInt(const std::string& text, int& value);
