#pragma once
// A fresh folder per test, removed afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

class TempFolder {
 public:
  TempFolder() {
    // A random token before the template: the browser build's test programs
    // run side by side with the same clock, and their own names can collide.
    std::random_device token;
    std::string pattern;
    char* made = nullptr;
    for (int attempt = 0; attempt < 5 && !made; ++attempt) {
      pattern = (std::filesystem::temp_directory_path() /
                 ("cranetruck-test-" + std::to_string(token() % 1000000) + "-XXXXXX"))
                    .string();
      made = mkdtemp(pattern.data());
    }
    EXPECT_NE(made, nullptr) << pattern << ": " << std::strerror(errno);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
