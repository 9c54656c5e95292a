// The search's tunable parameters. Each is written where it is used as
//   searchParameter(name, value, min, max, step);
// In a normal build that is a constant like any other. In a tuning build
// (CMake's KALVO_TUNING) it is a variable that registers itself: the shell
// offers it as a spin option of that name, within those bounds, and a tuner
// pushes it up and down by its step.
#pragma once

// One parameter of a tuning build.
struct SearchParameter {
  const char* name;     // the variable's name, the option's
  int* value;           // the variable
  int defaultValue;     // its value in the source
  int min, max;         // the option's bounds
  int step;             // how far the tuner pushes it each way
};

// Most parameters a tuning build holds.
const int maxSearchParameters = 128;
// The registered parameters in the order they registered: none in a normal build.
extern SearchParameter searchParameters[maxSearchParameters];
// Entries of searchParameters in use.
extern int searchParameterCount;
// Adds a parameter to the table (tuning build, before main); returns true.
bool registerSearchParameter(const char* name, int* value, int min, int max, int step);
// The registered parameter of that name, or nullptr.
SearchParameter* findSearchParameter(const char* name);
// Gives a parameter a value within its bounds and recomputes the tables
// built from the parameters; false (and nothing changed) when the value lies outside them.
bool setSearchParameter(SearchParameter& parameter, int value);

#ifdef KALVO_TUNING
#define searchParameter(name, value, min, max, step) \
  static int name = value;                           \
  [[maybe_unused]] static const bool name##Registered = registerSearchParameter(#name, &name, min, max, step)
#else
#define searchParameter(name, value, min, max, step) static const int name = value
#endif
