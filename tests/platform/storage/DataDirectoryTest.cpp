/*
 * Checks that the data directory follows XDG_DATA_HOME, then HOME, and that an override beats both
 * until cleared. Scoped guards restore the environment after each case, but the override has to be
 * cleared by hand.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/storage/DataDirectory.h"

namespace {
// Sets or clears an environment variable for one scope.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // Copied because the setenv or unsetenv below may invalidate the pointer from getenv; stays
    // empty if the variable was unset, so the destructor unsets it again.
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};
}  // namespace

struct DirCase {
  // Null unsets the variable, "" sets it empty; both cases expect the HOME path.
  const char* xdg;
  const char* home;
  const char* expected;
};

TEST(DataDirectory, FollowsTheXdgRules) {
  const DirCase cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/cranetruck"},
      {nullptr, "/home/p", "/home/p/.local/share/cranetruck"},
      {"", "/home/p", "/home/p/.local/share/cranetruck"},
      {"relative/dir", "/home/p", "/home/p/.local/share/cranetruck"},  // relative values are ignored
  };
  for (const DirCase& c : cases) {
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(DataDirectory::Default().string(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    // Equals Default() only while no override is left over from another test.
    EXPECT_EQ(DataDirectory::Get().string(), c.expected);
  }
}

TEST(DataDirectory, AnOverrideWinsUntilCleared) {
  EnvVar xdg("XDG_DATA_HOME", "/data/xdg");
  DataDirectory::Set("/tmp/elsewhere");
  EXPECT_TRUE(DataDirectory::IsOverridden());
  EXPECT_EQ(DataDirectory::Get().string(), "/tmp/elsewhere");
  DataDirectory::Set({});
  EXPECT_FALSE(DataDirectory::IsOverridden());
  EXPECT_EQ(DataDirectory::Get().string(), "/data/xdg/cranetruck");
}
