// The configuration file kalvo.cfg.
#pragma once

#include <string>

// Reads kalvo.cfg (writing the default file first when it is missing or too
// short) and sizes the hash tables from it.
void readConfig();
// Applies the key=value lines of a configuration text to the settings and
// the table sizes (raised or lowered to workable ones), without resizing.
void applyConfigText(const std::string& text);
