// Replacing a file safely (never torn, never through a planted link), and locking a file for a read-change-write.
#pragma once
#include <cstddef>
#include <filesystem>
#include "platform/ioerror.h"

// Replaces the file at Path with Size bytes of Data, so that a crash or power loss at any moment
// leaves either the old content or the new one:
// - a target that is a symbolic link is written where the link points, so the link stays a link;
// - an existing target must be a regular file the player may write (one whose write permission
//   bits are all cleared counts as protected, whoever runs the game);
// - the bytes go into a new temporary file with a unique name in the target's folder, created
//   exclusively (an entry already there, a link included, is never followed or reused), flushed
//   to disk and given the old file's permissions (or the usual ones for a new file);
// - the temporary file is then renamed over the target and the folder flushed.
// The writer holds a lock on its temporary file while writing it. Temporary files of this
// naming that a killed run left behind are removed first, but only those provably abandoned:
// untouched for minutes and locked by nobody (another copy of the game may be writing, in a pid
// namespace of its own).
// Throws IOError (naming the file and the reason) when any step fails; the old file is then
// untouched and no temporary file remains.
void WriteFileSafely(const std::filesystem::path& path, const void* data, std::size_t size);

// The path a write of Path ends up at: symbolic links followed (the final one may dangle).
// Throws IOError on a link loop.
std::filesystem::path ResolveWriteTarget(const std::filesystem::path& path);

// An advisory lock that keeps other copies of the game off one file while it is read, changed
// and written back. The lock lives in a hidden companion file beside the (resolved) target.
// Waits up to a few seconds for another holder, then throws IOError; released on destruction.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};
