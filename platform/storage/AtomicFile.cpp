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

void PersistFolder(const fs::path& path) {
  // Failing here leaves a good file either way.
  const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

bool WriteFileAtomically(const fs::path& path, std::string_view text, std::string& error) {
  // Same folder as the file, so the rename never crosses file systems.
  const fs::path tmp = path.string() + ".tmp";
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
  PersistFolder(path);
  DataDirectory::Persist();
  return true;
}
