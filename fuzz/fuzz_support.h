// What every fuzz target does before it reads its input.
#pragma once

#include <string>

#include "board/output.h"
#include "search/init.h"

// Fills the engine's tables on the first call and captures its output instead
// of writing it; returns the capture, emptied.
inline std::string& quietEngine() {
  static std::string sink;
  static bool ready = false;
  if (!ready) {
    initTables();
    outputCapture = &sink;
    ready = true;
  }
  sink.clear();
  return sink;
}
