// The engine's name and version as both protocols announce them.
#pragma once

#include <string>

// The engine's name.
const std::string engineName = "Kalvo";
// Its version, raised with every release.
const std::string engineVersion = "4.15.0";
