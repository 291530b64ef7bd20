#pragma once
// Replacing a file so that a crash at any instant leaves the old file or the
// new one, never a torn one: the text goes to a temporary file beside it,
// is flushed to the disk, and is renamed over the old file; the folder is
// flushed too. In a page the data folder is then copied to the browser's
// storage (DataDirectory::Persist).
//
// The temporary file (<file>.tmp) is made anew for every write: whatever is
// left under its name (a stale one from a kill, a symbolic link, a FIFO) is
// removed, never opened, so a write never follows a link out of the folder
// and never blocks on a FIFO.
#include <filesystem>
#include <string>
#include <string_view>

// False, with the reason in `error` (the old file untouched, no temporary
// file left), when any step fails. The folder must exist.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string& error);
// The same with the temporary file's path and the folder given (as
// TemporaryFileFor and FolderOf make them), for a caller that writes the
// same file again and again: nothing is allocated on the way.
bool WriteFileAtomically(const std::filesystem::path& path, const std::filesystem::path& temporary,
                         const std::filesystem::path& folder, std::string_view text, std::string& error);
// The temporary file beside a path, and the folder holding it ("." for none).
std::filesystem::path TemporaryFileFor(const std::filesystem::path& path);
std::filesystem::path FolderOf(const std::filesystem::path& path);

// Creates `path` anew for writing: what is left under the name is removed
// (not opened), and the new file is created exclusively, not through a link,
// without blocking. Its descriptor, or -1 with the reason in `error`.
int CreateFileAnew(const std::filesystem::path& path, std::string& error);
// Writes all of `text` to `fd`: 0, or the error number.
int WriteAll(int fd, std::string_view text);
// Flushes the folder holding `path`, so that a new name in it lasts.
void PersistFolder(const std::filesystem::path& path);
