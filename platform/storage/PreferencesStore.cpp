#include "platform/storage/PreferencesStore.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Report.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/StoreText.h"

namespace fs = std::filesystem;

namespace {
std::string ErrnoText(int error) { return std::strerror(error); }

// Where a symbolic link finally points (the path itself when it is none).
// Relative links are taken from the folder of the link.
fs::path ResolveLinks(const fs::path& path) {
  fs::path p = path;
  std::error_code ec;
  for (int hop = 0; hop < 40 && fs::is_symlink(p, ec); ++hop) {
    fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p.lexically_normal();
}

enum class ReadResult { Read, Missing, Unreadable, TooLarge };

// Reads a regular file of at most `limit` bytes. Anything else is never read
// from: a FIFO or a device could block or never end.
ReadResult ReadRegularFile(const fs::path& path, size_t limit, std::string& text, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // No such file, or a file where one of its folders should be: nothing to lose.
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    error = ErrnoText(errno);
    return ReadResult::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    return ReadResult::Unreadable;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = ErrnoText(errno);
    return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
  }
  // It may have been swapped between the look and the open.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return ReadResult::Unreadable;
  }
  text.clear();
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrnoText(errno);
      ::close(fd);
      return ReadResult::Unreadable;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > limit) {
      ::close(fd);
      error = "larger than " + std::to_string(limit) + " bytes";
      return ReadResult::TooLarge;
    }
  }
  ::close(fd);
  return ReadResult::Read;
}

// rename() that fails rather than replace an existing `to`.
bool RenameNoReplace(const fs::path& from, const fs::path& to, int& error) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) {
    error = errno;
    return false;
  }
#endif
  // A file system without it: a hard link never replaces either.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) {
    error = EEXIST;
    return false;
  }
  // Nor hard links (a browser's file system, FAT): a rename once the name is
  // known to be free; the game is the only writer in its data folder.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    error = EEXIST;
    return false;
  }
  if (errno != ENOENT) {
    error = errno;
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  error = errno;
  return false;
}

std::string Joined(const std::vector<store_text::Note>& notes) {
  std::string out;
  for (const store_text::Note& n : notes)
    out += (out.empty() ? "" : ", ") + n.what + " (line " + std::to_string(n.line) + ")";
  return out;
}
}  // namespace

PreferencesStore::PreferencesStore(fs::path filePath)
    : filePath_(std::move(filePath)), targetPath_(ResolveLinks(filePath_)) {
  TargetChanged();
  saveText_.reserve(4096);
}

void PreferencesStore::TargetChanged() {
  targetTemporary_ = TemporaryFileFor(targetPath_);
  targetFolder_ = FolderOf(targetPath_);
}

void PreferencesStore::Load() {
  values_.clear();
  lines_.clear();
  loadedText_.clear();
  dirty_ = false;
  inMemoryOnly_ = false;
  wrongType_.Forget();
  wrongTypeCopyKept_ = false;
  targetPath_ = ResolveLinks(filePath_);
  TargetChanged();

  std::string text, problem;
  switch (ReadRegularFile(targetPath_, kMaxFileSize, text, problem)) {
    case ReadResult::Missing: return;  // first run: every key at its default
    case ReadResult::Unreadable:
      // Not ours to judge: it may hold the player's progress.
      inMemoryOnly_ = true;
      Report::Error("Preferences file " + filePath_.string() + " cannot be read (" + problem +
                    "); it is left as it is and progress is kept in memory only");
      return;
    case ReadResult::TooLarge: problem = "is " + problem; break;
    case ReadResult::Read: {
      store_text::Parsed parsed = store_text::Parse(text);
      if (parsed.structureBroken) {
        problem = "is not valid JSON (" + parsed.structureProblem + ")";
        break;
      }
      if (parsed.notAnObject) {
        problem = parsed.structureProblem;
        break;
      }
      for (auto& [key, k] : parsed.keys) {
        values_[key] = std::move(k.value);
        lines_[key] = k.line;
      }
      loadedText_ = std::move(text);
      if (parsed.mended.empty() && parsed.setAside.empty()) return;
      // Every other key stays; the next save writes the store without the
      // damage, once the file as it was is kept aside.
      dirty_ = true;
      std::string what;
      if (!parsed.mended.empty()) what += "has " + Joined(parsed.mended) + ", read as U+FFFD";
      if (!parsed.setAside.empty())
        what += (what.empty() ? "holds " : "; it holds ") + Joined(parsed.setAside) +
                " (only integers and strings are stored; that key reads as its default)";
      std::string where;
      KeepLoadedCopy(where);
      Report::Error("Preferences file " + filePath_.string() + " " + what + where + "; every other key is kept");
      return;
    }
  }

  std::string asideError;
  fs::path aside = KeepAside(/*copy=*/false, text, asideError);
  if (aside.empty()) {
    // Written over, it would be lost: leave it for the player to look at.
    inMemoryOnly_ = true;
    Report::Error("Preferences file " + filePath_.string() + " " + problem + "; it could not be moved aside (" +
                  asideError + "), so it is left as it is and progress is kept in memory only");
    return;
  }
  Report::Error("Preferences file " + filePath_.string() + " " + problem + "; kept as " + aside.string() +
                "; starting from defaults");
}

bool PreferencesStore::Save() {
  if (!dirty_) return true;
  if (inMemoryOnly_) return false;  // said once, at load

  std::string& text = saveText_;  // keeps its room from save to save
  text.clear();
  if (!AppendPlainJson(text)) {
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, v] : values_) {
      if (auto* i = std::get_if<int>(&v))
        doc[key] = *i;
      else
        doc[key] = std::get<std::string>(v);
    }
    // Replace invalid UTF-8 rather than throwing: a save must not take the game down.
    text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  text += '\n';

  std::string error;
  if (!DataDirectory::Ensure(targetFolder_, &error) || !WriteAtomically(text, error)) {
    if (saveFailure_.First("save"))
      Report::Error("Could not save preferences to " + filePath_.string() + " (" + error +
                    "); changes are kept in memory only");
    return false;
  }
  dirty_ = false;
  saveFailure_.Forget();
  return true;
}

bool PreferencesStore::WriteAtomically(const std::string& text, std::string& error) const {
  // Replaces the file the store is (through its link, if any), so the link
  // stays a link.
  return WriteFileAtomically(targetPath_, targetTemporary_, targetFolder_, text, error);
}

namespace {
// Whether text stands in a JSON string as it is: printable ASCII without a
// quote or a backslash.
bool Plain(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
  return true;
}
}  // namespace

bool PreferencesStore::AppendPlainJson(std::string& out) const {
  for (const auto& [key, v] : values_) {
    if (!Plain(key)) return false;
    if (auto* s = std::get_if<std::string>(&v); s && !Plain(*s)) return false;
  }
  if (values_.empty()) {
    out += "{}";
    return true;
  }
  out += '{';
  bool first = true;
  for (const auto& [key, v] : values_) {
    out += first ? "\n  \"" : ",\n  \"";
    first = false;
    out += key;
    out += "\": ";
    if (auto* i = std::get_if<int>(&v)) {
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, *i).ptr;
      out.append(digits, end);
    } else {
      out += '"';
      out += std::get<std::string>(v);
      out += '"';
    }
  }
  out += "\n}";
  return true;
}

fs::path PreferencesStore::KeepAside(bool copy, const std::string& text, std::string& error) const {
  // Next to the file itself, so a symbolic link's target is moved, not the link.
  const std::string base = targetPath_.string() + ".corrupt";
  // A copy is written whole under a name of its own first: a kill while it
  // is written leaves no .corrupt file that looks like the real copy.
  const fs::path tmp = base + ".tmp";
  const fs::path from = copy ? tmp : targetPath_;
  if (copy) {
    int fd = CreateFileAnew(tmp, error);
    if (fd < 0) return {};
    int err = WriteAll(fd, text);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
      ::unlink(tmp.c_str());
      error = ErrnoText(err);
      return {};
    }
  }
  error = "no free name";
  for (long n = 0; n < 1000000; ++n) {
    const fs::path candidate = n == 0 ? base : base + "." + std::to_string(n);
    int err = 0;
    if (RenameNoReplace(from, candidate, err)) {
      PersistFolder(candidate);
      return candidate;
    }
    if (err == EEXIST) continue;
    error = ErrnoText(err);
    break;
  }
  if (copy) ::unlink(tmp.c_str());
  return {};
}

bool PreferencesStore::KeepLoadedCopy(std::string& where) const {
  if (wrongTypeCopyKept_) return true;
  std::string error;
  const fs::path aside = KeepAside(/*copy=*/true, loadedText_, error);
  wrongTypeCopyKept_ = !aside.empty();
  if (aside.empty()) {
    // Written over, the value would be lost: the file stays as it is.
    inMemoryOnly_ = true;
    where =
        "; it could not be copied aside (" + error + "), so it is not written over and progress is kept in memory only";
    return false;
  }
  where = "; a copy is kept as " + aside.string();
  return true;
}

std::string PreferencesStore::LineOf(const std::string& key) const {
  auto it = lines_.find(key);
  return it == lines_.end() ? std::string() : " (line " + std::to_string(it->second) + ")";
}

void PreferencesStore::ReportWrongType(const std::string& key, const char* wanted, bool replacing) const {
  if (!wrongType_.First(key)) return;
  std::string where;
  if (!loadedText_.empty() && lines_.count(key)) KeepLoadedCopy(where);
  Report::Error("Preferences file " + filePath_.string() + " holds a value of the wrong type for key \"" + key + "\"" +
                LineOf(key) + " (wanted " + wanted + ")" + where +
                (replacing ? "; the new value replaces it" : "; using the default"));
}

void PreferencesStore::KeepBeforeReplacing(const std::string& key, bool wantInt) {
  auto it = values_.find(key);
  if (it == values_.end() || std::holds_alternative<int>(it->second) == wantInt) return;
  if (loadedText_.empty() || !lines_.count(key)) return;  // set in this run, not loaded
  ReportWrongType(key, wantInt ? "an integer" : "a string", /*replacing=*/true);
}

int PreferencesStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  ReportWrongType(key, "an integer", /*replacing=*/false);
  return defaultValue;
}

std::string PreferencesStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  ReportWrongType(key, "a string", /*replacing=*/false);
  return defaultValue;
}

void PreferencesStore::SetInt(const std::string& key, int value) {
  KeepBeforeReplacing(key, /*wantInt=*/true);
  auto it = values_.find(key);
  if (it != values_.end() && it->second == Value(value)) return;
  values_[key] = value;
  dirty_ = true;
}

void PreferencesStore::SetString(const std::string& key, const std::string& value) {
  KeepBeforeReplacing(key, /*wantInt=*/false);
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
