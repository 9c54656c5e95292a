#include "search/params.h"

#include <cstring>

#include "search/alphabeta.h"

// Zero before any constructor runs: registrations from every file find it ready.
SearchParameter searchParameters[maxSearchParameters];
int searchParameterCount = 0;

bool registerSearchParameter(const char* name, int* value, int min, int max, int step) {
  if (searchParameterCount < maxSearchParameters)
    searchParameters[searchParameterCount++] = SearchParameter{name, value, *value, min, max, step};
  return true;
}

SearchParameter* findSearchParameter(const char* name) {
  for (int i = 0; i < searchParameterCount; i++)
    if (strcmp(searchParameters[i].name, name) == 0) return &searchParameters[i];
  return nullptr;
}

bool setSearchParameter(SearchParameter& parameter, int value) {
  if (value < parameter.min || value > parameter.max) return false;
  *parameter.value = value;
  initReductions();
  return true;
}
