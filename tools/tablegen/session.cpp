#include "tablegen/session.h"

#include <cstdarg>
#include <cstdlib>

#include "tablegen/materials.h"

std::string sessionFolder = ".";

// Where report lines and progress go; either may be null.
static FILE* reportStream = nullptr;
static FILE* progressStream = nullptr;

void startSession(const std::string& dir, FILE* reportTo, FILE* progressTo) {
  prepareMaterials();
  reportStream = reportTo;
  progressStream = progressTo;
  sessionFolder = dir.empty() ? "." : dir;
  while (sessionFolder.size() > 1 && sessionFolder.back() == '/') sessionFolder.pop_back();
}

std::string sessionPath(const std::string& name) { return sessionFolder + "/" + name; }

// Prints to a stream that may be null and flushes it.
static void printTo(FILE* stream, const char* format, va_list args) {
  if (!stream) return;
  std::vfprintf(stream, format, args);
  std::fflush(stream);
}

void report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  printTo(reportStream, format, args);
  va_end(args);
}

void showProgress(const char* format, ...) {
  va_list args;
  va_start(args, format);
  printTo(progressStream, format, args);
  va_end(args);
}

void fail(const std::string& text) {
  std::fprintf(stderr, "table generator: %s\n", text.c_str());
  std::exit(2);
}
