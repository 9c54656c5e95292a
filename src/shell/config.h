// The configuration file kalvo.cfg.
#pragma once

// Reads kalvo.cfg (writing the default file first when it is missing or too
// short) and sizes the hash tables from it.
void readConfig();
