// The words of an input line, as the commands read them: tokens are runs of
// characters other than space (a tab is an ordinary character).
#pragma once

#include <string>
#include <vector>

// The tokens of a line: maximal runs of characters other than space.
std::vector<std::string> splitTokens(const std::string& line);
// The text after the first space of line, empty when there is none.
std::string restOfLine(const std::string& line);
// The text without the spaces and tabs at its ends.
std::string trimmedText(const std::string& text);
// The text after the first count tokens of line, trimmed: a value that may
// hold spaces, such as a path ("setoption name Book File value My Books/a.bin").
std::string textAfterTokens(const std::string& line, size_t count);
