// The one way the game writes a file: a unique temporary file, flushed, then renamed over the target.
#include "platform/safewrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {
std::string SystemReason(int err) { return std::system_category().message(err); }

[[noreturn]] void Fail(const fs::path& path, const std::string& reason) {
  throw IOError(IOErrorText(path.filename().string(), reason));
}

// Texts are built by appending: GCC 12 warns falsely (-Wrestrict) about a literal added in
// front of a temporary string.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view p : parts) text += p;
  return text;
}

std::string LockReason(const std::string& why) { return Joined({"cannot lock the file: ", why}); }

mode_t CurrentUmask() {
  // There is no way to read the mask without setting it; nothing else in the game touches it.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Temporary names are "." + target name + "." + writer's pid + "." + six random characters.
// Prefix is "." + target name + "."; the rest must be exactly that pid and suffix.
bool TemporaryName(const std::string& entry, const std::string& prefix) {
  if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string rest = entry.substr(prefix.size());
  const auto dot = rest.find('.');
  if (dot == 0 || dot == std::string::npos || rest.size() - dot - 1 != 6) return false;
  for (std::size_t i = 0; i < dot; ++i)
    if (rest[i] < '0' || rest[i] > '9' || i >= 10) return false;
  for (std::size_t i = dot + 1; i < rest.size(); ++i) {
    const char c = rest[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

// A temporary file is abandoned only when nobody has touched it for this long and nobody holds
// its lock. The pid in its name proves nothing: a copy of the game in a container or sandbox
// that shares the folder has pids this process cannot see.
constexpr time_t kAbandonedAfterSeconds = 5 * 60;

bool Abandoned(const fs::path& p) {
  // A link planted at a temporary name goes by its own age; a file is opened without following
  // a link and without blocking, only to test its lock.
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return false;
  // Every write the writer makes moves the modification time on; one in the future (clocks
  // that disagree over a network) counts as fresh.
  if (::time(nullptr) - st.st_mtime < kAbandonedAfterSeconds) return false;
  if (S_ISLNK(st.st_mode)) return true;
  if (!S_ISREG(st.st_mode)) return false;
  const int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  // The writer locks its temporary file from creation to rename; a lock we can take is nobody's.
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

void RemoveStaleTemporaries(const fs::path& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = Joined({".", name, "."});
  while (const dirent* e = ::readdir(dir)) {
    const std::string entry = e->d_name;
    if (!TemporaryName(entry, prefix)) continue;
    const fs::path p = folder / entry;
    if (Abandoned(p)) ::unlink(p.c_str());
  }
  ::closedir(dir);
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // some file systems cannot flush a folder; the rename has happened anyway
  ::close(fd);
}
}  // namespace

fs::path ResolveWriteTarget(const fs::path& path) {
  fs::path p = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::error_code ec;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) Fail(path, ec.message());
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  Fail(path, SystemReason(ELOOP));
}

void WriteFileSafely(const fs::path& path, const void* data, std::size_t size) {
  const fs::path target = ResolveWriteTarget(path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string name = target.filename().string();

  // What is there now decides the new file's permissions and whether it may be replaced at all.
  struct stat old;
  const bool exists = ::lstat(target.c_str(), &old) == 0;
  mode_t mode = 0666 & ~CurrentUmask();
  if (exists) {
    if (!S_ISREG(old.st_mode)) Fail(path, "not a regular file");
    if (::access(target.c_str(), W_OK) != 0) Fail(path, SystemReason(errno));
    if ((old.st_mode & 0222) == 0) Fail(path, "the file is write-protected");
    mode = old.st_mode & 07777;
  } else if (errno != ENOENT) {
    Fail(path, SystemReason(errno));
  }

  RemoveStaleTemporaries(folder, name);
  const std::string pid = std::to_string(::getpid());
  std::string temp = (folder / Joined({".", name, ".", pid, ".XXXXXX"})).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) Fail(path, SystemReason(errno));
  // Held until the file is closed: it tells every other copy of the game, whatever its pid
  // namespace, that this temporary file is alive. A file system without locks still writes.
  (void)::flock(fd, LOCK_EX | LOCK_NB);

  bool ok = WriteAll(fd, static_cast<const unsigned char*>(data), size);
  int err = ok ? 0 : errno;
  if (ok && ::fchmod(fd, mode) != 0) {
    ok = false;
    err = errno;
  }
  // Ownership is kept where the system allows it (a player's file written by an administrator).
  if (ok && exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
    (void)!::fchown(fd, old.st_uid, old.st_gid);
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Fail(path, SystemReason(err ? err : EIO));
  }
  SyncFolder(folder);
}

FileLock::FileLock(const fs::path& path) {
  const fs::path target = ResolveWriteTarget(path);
  const fs::path lockPath =
      target.parent_path() / Joined({".", target.filename().string(), ".lock"});
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
               0666);
  if (fd_ < 0) Fail(path, LockReason(SystemReason(errno)));
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    Fail(path, LockReason("its lock is not a regular file"));
  }
  // Another copy of the game holds it only for one read and one write; a holder that does not
  // let go within a few seconds is stuck, and waiting longer would freeze this game as well.
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + seconds(5);
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if ((err != EWOULDBLOCK && err != EINTR) || steady_clock::now() >= deadline) {
      ::close(fd_);
      fd_ = -1;
      Fail(path, err == EWOULDBLOCK ? "the file is in use by another copy of the game"
                                    : LockReason(SystemReason(err)));
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}
