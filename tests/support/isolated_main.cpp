// Test entry point: every run gets a fresh HOME, XDG folders, temporary folder and
// current directory, created before Qt looks at any of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testfiles.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::string templ = (fs::temp_directory_path() / "quillory-test-XXXXXX").string();
  if (!mkdtemp(templ.data())) return 2;
  const fs::path root = templ;
  for (const char* sub : {"home", "data", "config", "cache", "runtime", "tmp", "cwd"})
    fs::create_directories(root / sub);
  fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  setenv("HOME", (root / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
  setenv("TMPDIR", (root / "tmp").c_str(), 1);
  fs::current_path(root / "cwd");

  testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();

  std::error_code ignored;
  UnlockAllFolders();
  fs::remove_all(root, ignored);
  return rc;
}
