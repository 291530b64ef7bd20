#pragma once
// Replacing a file so that a crash at any instant leaves the old file or the
// new one, never a torn one: the text goes to a temporary file beside it,
// is flushed to the disk, and is renamed over the old file; the folder is
// flushed too. In a page the data folder is then copied to the browser's
// storage (DataDirectory::Persist).
#include <filesystem>
#include <string>
#include <string_view>

// False, with the reason in `error` (the old file untouched, no temporary
// file left), when any step fails. The folder must exist.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string& error);
