#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/storage/DataDirectory.h"

namespace fs = std::filesystem;

int CreateFileAnew(const fs::path& path, std::string& error) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    error = "cannot remove " + path.string() + ", which is in the way (" + std::strerror(errno) + ")";
    return -1;
  }
  // O_EXCL: a name taken again since (a link, a FIFO) is refused, not used.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) error = "cannot create " + path.string() + " (" + std::strerror(errno) + ")";
  return fd;
}

int WriteAll(int fd, std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

namespace {
void PersistFolderItself(const fs::path& dir) {
  // Failing here leaves a good file either way.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}
}  // namespace

void PersistFolder(const fs::path& path) { PersistFolderItself(FolderOf(path)); }

fs::path TemporaryFileFor(const fs::path& path) {
  // Same folder as the file, so the rename never crosses file systems.
  return path.string() + ".tmp";
}

fs::path FolderOf(const fs::path& path) { return path.parent_path().empty() ? fs::path(".") : path.parent_path(); }

bool WriteFileAtomically(const fs::path& path, std::string_view text, std::string& error) {
  return WriteFileAtomically(path, TemporaryFileFor(path), FolderOf(path), text, error);
}

bool WriteFileAtomically(const fs::path& path, const fs::path& tmp, const fs::path& folder, std::string_view text,
                         std::string& error) {
  int fd = CreateFileAnew(tmp, error);
  if (fd < 0) return false;
  int err = WriteAll(fd, text);
  // The data must be on disk before the rename makes it the file.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    error = std::strerror(err);
    ::unlink(tmp.c_str());
    return false;
  }
  PersistFolderItself(folder);
  DataDirectory::Persist();
  return true;
}
