// File access for the endgame tables. The folder setting uses "\" as its
// separator (a lone "\" means the working folder); names are matched without
// regard to letter case so that "KQK.FTW" finds "kqk.ftw".
#include "egtb/tablefiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>

#include "egtb/tables.h"

std::string egtbPath = defaultEgtbPath;
bool distanceTablesPresent = false;

std::string tableFolder() {
  std::string folder = egtbPath;
  while (!folder.empty() && (folder.back() == '\r' || folder.back() == '\n')) folder.pop_back();
  for (char& c : folder)
    if (c == '\\') c = '/';
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty() || folder == "/") return egtbPath == "/" ? "/" : ".";
  return folder;
}

static std::string lowerCase(const std::string& s) {
  std::string r = s;
  for (char& c : r) c = (char)std::tolower((unsigned char)c);
  return r;
}

static bool isRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string findTableFile(const std::string& name) {
  std::string folder = tableFolder();
  std::string prefix = folder == "/" ? "/" : folder + "/";
  if (isRegularFile(prefix + name)) return prefix + name;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return "";
  std::string wanted = lowerCase(name), found;
  while (struct dirent* e = readdir(dir)) {
    std::string entry = e->d_name;
    if (lowerCase(entry) == wanted && isRegularFile(prefix + entry)) {
      found = prefix + entry;
      break;
    }
  }
  closedir(dir);
  return found;
}

long long tableFileSize(const std::string& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return (long long)st.st_size;
}

int readTableByte(const std::string& path, long long offset) {
  if (path.empty() || offset < 0) return -1;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  int value = -1;
  if (std::fseek(f, (long)offset, SEEK_SET) == 0) {
    int c = std::fgetc(f);
    if (c != EOF) value = c;
  }
  std::fclose(f);
  return value;
}

bool readTableFile(const std::string& path, size_t size, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (path.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes.resize(size);
  size_t got = std::fread(bytes.data(), 1, size, f);
  std::fclose(f);
  if (got != size) {
    std::vector<uint8_t>().swap(bytes);
    return false;
  }
  return true;
}
