#include "platform/storage/PreferencesStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/DataDirectory.h"

namespace fs = std::filesystem;

namespace {
std::string ErrnoText(int error) { return std::strerror(error); }

// Reads the whole file; false with a reason when it exists but cannot be read.
bool ReadFile(const fs::path& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = ErrnoText(errno);
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    error = "read error";
    return false;
  }
  text = buffer.str();
  return true;
}

const char* JsonTypeName(const nlohmann::json& v) {
  if (v.is_number_float()) return "a fractional number";
  if (v.is_number_integer()) return "an integer out of range";
  return v.type_name();
}
}  // namespace

PreferencesStore::PreferencesStore(fs::path filePath) : filePath_(std::move(filePath)) {}

void PreferencesStore::Load() {
  values_.clear();
  dirty_ = false;
  wrongTypeReported_.clear();
  wrongTypeCopyKept_ = false;

  std::error_code ec;
  if (!fs::exists(filePath_, ec)) return;  // first run: every key at its default

  std::string text, problem;
  std::map<std::string, Value> loaded;
  if (!ReadFile(filePath_, text, problem)) {
    problem = "cannot be read (" + problem + ")";
  } else {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
      problem = "is not valid JSON";
    } else if (!doc.is_object()) {
      problem = std::string("holds ") + doc.type_name() + ", not an object";
    } else {
      for (auto& [key, v] : doc.items()) {
        if (v.is_string()) {
          loaded[key] = v.get<std::string>();
        } else if (v.is_number_integer() && !v.is_number_float() && v >= INT_MIN && v <= INT_MAX) {
          loaded[key] = v.get<int>();
        } else {
          problem = "holds " + std::string(JsonTypeName(v)) + " for key \"" + key +
                    "\" (only integers and strings are stored)";
          break;
        }
      }
    }
  }

  if (problem.empty()) {
    values_ = std::move(loaded);
    return;
  }

  std::string asideError;
  fs::path aside = KeepAside(/*copy=*/false, asideError);
  std::string where = aside.empty() ? "; it could not be moved aside (" + asideError + ")"
                                    : "; kept as " + aside.string();
  Debug::LogError("Preferences file " + filePath_.string() + " " + problem + where + "; starting from defaults");
}

bool PreferencesStore::Save() {
  if (!dirty_) return true;

  nlohmann::json doc = nlohmann::json::object();
  for (auto& [key, v] : values_) {
    if (auto* i = std::get_if<int>(&v))
      doc[key] = *i;
    else
      doc[key] = std::get<std::string>(v);
  }
  // Replace invalid UTF-8 rather than throwing: a save must not take the game down.
  std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  std::string error;
  if (!DataDirectory::Ensure(filePath_.parent_path().empty() ? fs::path(".") : filePath_.parent_path(), &error) ||
      !WriteAtomically(text, error)) {
    if (!saveFailureReported_) {
      Debug::LogError("Could not save preferences to " + filePath_.string() + " (" + error +
                      "); changes are kept in memory only");
      saveFailureReported_ = true;
    }
    return false;
  }
  dirty_ = false;
  saveFailureReported_ = false;
  return true;
}

bool PreferencesStore::WriteAtomically(const std::string& text, std::string& error) const {
  // Same folder as the store, so the rename never crosses file systems.
  const fs::path tmp = filePath_.string() + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = ErrnoText(errno);
    return false;
  }
  auto fail = [&](int err) {
    error = ErrnoText(err);
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  };
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The data must be on disk before the rename makes it the store.
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    error = ErrnoText(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), filePath_.c_str()) != 0) {
    error = ErrnoText(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // Persist the rename itself; failing here leaves a good file either way.
  fs::path dir = filePath_.parent_path().empty() ? fs::path(".") : filePath_.parent_path();
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

fs::path PreferencesStore::KeepAside(bool copy, std::string& error) const {
  std::error_code ec;
  for (int n = 0; n < 1000; ++n) {
    std::string name = filePath_.string();
    name += ".corrupt";
    if (n > 0) {
      name += '.';
      name += std::to_string(n);
    }
    fs::path candidate = name;
    if (fs::exists(candidate, ec) || fs::is_symlink(candidate, ec)) continue;
    if (copy)
      fs::copy_file(filePath_, candidate, ec);
    else
      fs::rename(filePath_, candidate, ec);
    if (ec) {
      error = ec.message();
      return {};
    }
    return candidate;
  }
  error = "too many kept files";
  return {};
}

void PreferencesStore::ReportWrongType(const std::string& key, const char* wanted) const {
  if (wrongTypeReported_[key]) return;
  wrongTypeReported_[key] = true;
  std::string where;
  std::error_code ec;
  if (!wrongTypeCopyKept_ && fs::exists(filePath_, ec)) {
    std::string error;
    fs::path aside = KeepAside(/*copy=*/true, error);
    wrongTypeCopyKept_ = !aside.empty();
    where = aside.empty() ? "; it could not be copied aside (" + error + ")" : "; a copy is kept as " + aside.string();
  }
  Debug::LogError("Preferences file " + filePath_.string() + " holds a value of the wrong type for key \"" + key +
                  "\" (wanted " + wanted + ")" + where + "; using the default");
}

int PreferencesStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  ReportWrongType(key, "an integer");
  return defaultValue;
}

std::string PreferencesStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  ReportWrongType(key, "a string");
  return defaultValue;
}

void PreferencesStore::SetInt(const std::string& key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == Value(value)) return;
  values_[key] = value;
  dirty_ = true;
}

void PreferencesStore::SetString(const std::string& key, const std::string& value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == Value(value)) return;
  values_[key] = value;
  dirty_ = true;
}

bool PreferencesStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void PreferencesStore::DeleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}

void PreferencesStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}
