// Standard input, read by a thread of its own into a queue of lines, so that
// the engine can look at what arrives while it searches.
#pragma once

#include <string>

// What a search does with one queued line it is shown.
enum LineVerdict {
  leaveLine,          // the line waits in the queue for the main loop
  takeLine,           // the line was handled: it leaves the queue
  leaveLineAndStop,   // the line waits, and no later line is looked at now
  takeLineAndStop,    // the line was handled, and no later line is looked at now
  leaveLineForLater   // the line waits, and the lines after it are shown as the next search's
};

// Starts the thread that reads standard input line by line into the queue.
void startInputReader();
// Appends a line to the queue as if it had been read (the reader, tests).
void queueInputLine(const std::string& line);
// Marks the end of input: no line will follow those queued.
void closeInput();
// Empties the queue and opens it again (tests, fuzzing).
void resetInput();
// Takes the oldest queued line, waiting for one; false once the input has
// ended and every line has been taken.
bool nextInputLine(std::string& line);
// Waits until a line is queued that no search has been shown yet, or the
// input has ended.
void waitForNewInput();
// True when the input has ended.
bool inputClosed();
// Shows every queued line, oldest first, to judge and removes the ones it
// takes; later tells the judge that an earlier line was leaveLineForLater.
// Clears inputWaiting. The reader is held off meanwhile.
void sortQueuedLines(LineVerdict (*judge)(const std::string& line, bool later));
// Raises inputWaiting when lines are queued or the input has ended, so that
// a search about to start looks at what arrived before it.
void flagQueuedLines();
// Reads one line from standard input; false at the end of input. A line
// longer than 65536 bytes is cut there; a final carriage return is dropped.
bool readInputLine(std::string& line);
