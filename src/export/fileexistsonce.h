// Whether a file exists, asked once per path: an export plans from what it saw, and
// the plan stands whatever happens to the files afterwards.
#pragma once

#include "fileio.h"
#include "sortedtextmap.h"

class TFileExistsOnce {
 public:
  bool operator()(const QString& path) {
    if (const bool* known = FSeen.Find(path)) return *known;
    const bool found = FileExists(path);
    FSeen.Set(path, found);
    return found;
  }

 private:
  TPathMap<bool> FSeen;
};
