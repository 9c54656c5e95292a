// The data file an earlier run may have left: what it holds, and its end
// made whole so that a new run appends after the last complete position.
#pragma once

#include <string>

// Counts the whole positions of the file at path: its 32-byte records, or
// with text its lines. A partial record or line at the end (a write that was
// cut short) is cut off first. A file that does not exist, or is no regular
// file (a pipe, /dev/null), holds 0. False with the reason in error when the
// file cannot be read or cut, or holds the other form (records where text
// lines are asked for, or the other way round).
bool trimDataFile(const std::string& path, bool text, long& count, std::string& error);
// Cuts the data file at path to its first count positions (records, or with
// text lines); false with the reason in error.
bool cutDataFile(const std::string& path, bool text, long count, std::string& error);
