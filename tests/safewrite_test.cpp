// Tests of the safe file writer and the file lock: planted links, permissions, killed and concurrent writers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "campaign/highscores.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/rng.h"
#include "platform/trace.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/helpers.h"
#include "shell/shell.h"
#include "test_support.h"

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::ReadText;
using testsupport::TempFolder;
using testsupport::WriteBytes;

namespace {

void Write(const fs::path& path, const std::string& text) {
  WriteFileSafely(path, text.data(), text.size());
}

mode_t Mode(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Sets the modification time of Path (not following a link) that many seconds back.
void Age(const fs::path& path, int seconds) {
  struct timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class SafeWrite : public ::testing::Test {
 protected:
  fs::path File(const char* name) const { return folder.path() / name; }
  TempFolder folder;
};

}  // namespace

TEST_F(SafeWrite, LinkPlantedAtATemporaryNameIsNeverFollowed) {
  WriteBytes(File("options.sav"), "keep me", 7);
  fs::create_symlink("options.sav", File("scores.dat.tmp"));
  Write(File("scores.dat"), "new table");
  EXPECT_EQ(ReadText(File("options.sav")), "keep me");
  EXPECT_FALSE(fs::is_symlink(File("scores.dat")));
  EXPECT_EQ(ReadText(File("scores.dat")), "new table");
  EXPECT_TRUE(fs::is_symlink(File("scores.dat.tmp")));  // someone else's entry, left alone
}

TEST_F(SafeWrite, PermissionsAndLinksOfTheTargetAreKept) {
  const mode_t oldMask = ::umask(022);
  Write(File("fresh"), "a");
  EXPECT_EQ(Mode(File("fresh")), 0644u);

  WriteBytes(File("private"), "old", 3);
  ::chmod(File("private").c_str(), 0600);
  Write(File("private"), "new");
  EXPECT_EQ(Mode(File("private")), 0600u);
  EXPECT_EQ(ReadText(File("private")), "new");

  // A link to a shared file stays a link, and the shared file gets the content.
  fs::create_directories(File("shared"));
  WriteBytes(File("shared") / "table.dat", "old", 3);
  fs::create_symlink("shared/table.dat", File("linked"));
  Write(File("linked"), "through the link");
  EXPECT_TRUE(fs::is_symlink(File("linked")));
  EXPECT_EQ(ReadText(File("shared") / "table.dat"), "through the link");
  // A dangling link makes its target.
  fs::create_symlink("shared/new.dat", File("dangling"));
  Write(File("dangling"), "made");
  EXPECT_TRUE(fs::is_symlink(File("dangling")));
  EXPECT_EQ(ReadText(File("shared") / "new.dat"), "made");
  ::umask(oldMask);
}

TEST_F(SafeWrite, ProtectedOrNonRegularTargetsAreRefusedAndKept) {
  WriteBytes(File("readonly"), "protected", 9);
  ::chmod(File("readonly").c_str(), 0444);
  fs::create_directories(File("folder"));
  ASSERT_EQ(::mkfifo(File("pipe").c_str(), 0644), 0);
  fs::create_symlink("loop2", File("loop1"));
  fs::create_symlink("loop1", File("loop2"));
  for (const char* name : {"readonly", "folder", "pipe", "loop1"}) {
    SCOPED_TRACE(name);
    try {
      Write(File(name), "x");
      ADD_FAILURE() << "no error";
    } catch (const IOError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + name + "\""), std::string::npos)
          << e.what();
    }
  }
  EXPECT_EQ(ReadText(File("readonly")), "protected");
  EXPECT_EQ(Mode(File("readonly")), 0444u);
  EXPECT_TRUE(fs::is_directory(File("folder")));
  EXPECT_TRUE(fs::is_fifo(File("pipe")));
  // Nothing was left behind by the refused writes.
  EXPECT_EQ(Entries(folder.path()),
            (std::vector<std::string>{"folder", "loop1", "loop2", "pipe", "readonly"}));
}

TEST_F(SafeWrite, KilledWriterLeavesTheOldOrTheNewFileAndNoStrayTemporary) {
  // Two contents large enough that a kill often lands in the middle of writing one.
  const std::string a(512 * 1024, 'a'), b(512 * 1024, 'b');
  Write(File("table"), a);
  std::mt19937 random(5);
  for (int round = 0; round < 60; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) Write(File("table"), i % 2 ? a : b);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::string now = ReadText(File("table"));
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": torn file of " << now.size();
  }
  // The next write clears what the killed writers left once it has lain there for minutes; a
  // live writer's file, locked, is not touched however old.
  for (const std::string& name : Entries(folder.path()))
    if (name != "table") Age(File(name.c_str()), 600);
  const std::string live = "." "table." + std::to_string(::getppid()) + ".Zz09aB";
  WriteBytes(File(live.c_str()), "busy", 4);
  Age(File(live.c_str()), 600);
  const int liveFd = ::open(File(live.c_str()).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);
  Write(File("table"), "final");
  ::close(liveFd);
  EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{live, "table"}));
  EXPECT_EQ(ReadText(File("table")), "final");
}

// A temporary file's pid cannot tell whether its writer lives: a copy of the game in another
// pid namespace (a container, a sandbox) has pids this process cannot see, and 99999999 is no
// pid anywhere. Only a file untouched for minutes and locked by nobody is removed.
TEST_F(SafeWrite, OnlyTemporariesBothOldAndUnlockedAreRemoved) {
  struct Case {
    const char* suffix;
    bool old, locked, removed;
  };
  const Case cases[] = {{"Fresh1", false, false, false},
                        {"Fresh2", false, true, false},
                        {"OldLk3", true, true, false},
                        {"OldFr4", true, false, true}};
  std::vector<int> locks;
  for (const Case& c : cases) {
    const fs::path p = File((std::string(".table.99999999.") + c.suffix).c_str());
    WriteBytes(p, "busy", 4);
    if (c.old) Age(p, 600);
    if (c.locked) {
      locks.push_back(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(locks.back(), LOCK_EX), 0);
    }
  }
  Write(File("table"), "new");
  for (const Case& c : cases)
    EXPECT_EQ(fs::exists(File((std::string(".table.99999999.") + c.suffix).c_str())), !c.removed)
        << c.suffix;
  for (int fd : locks) ::close(fd);
  EXPECT_EQ(ReadText(File("table")), "new");
}

namespace {
// The peer of the test below: this test program started again, in a pid namespace of its own,
// with KT_SAFEWRITE_PEER naming the file to write. It writes for a second and exits with the
// number of writes that failed (at most 1).
constexpr int kPeerSeconds = 1;
const bool kIsPeer = [] {
  const char* target = std::getenv("KT_SAFEWRITE_PEER");
  if (!target) return false;
  const std::string content(16 * 1024, 'p');
  WriteBytes(fs::path(target).parent_path() / "peer-ready", "1", 1);
  int failures = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kPeerSeconds);
  while (std::chrono::steady_clock::now() < end) {
    try {
      Write(target, content);
    } catch (const IOError&) {
      ++failures;
    }
  }
  std::_Exit(failures == 0 ? 0 : 1);
}();
}  // namespace

TEST_F(SafeWrite, CopiesInSeparatePidNamespacesKeepEachOthersTemporaries) {
  ASSERT_FALSE(kIsPeer);
  if (::geteuid() != 0) GTEST_SKIP() << "a pid namespace of its own needs root (unshare --pid)";
  if (std::system("unshare --pid --fork true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "unshare --pid --fork does not work here";
  char exe[4096];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = '\0';
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("KT_SAFEWRITE_PEER", File("table").c_str(), 1);
    ::execlp("unshare", "unshare", "--pid", "--fork", exe, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(File("peer-ready")) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string content(16 * 1024, 'm');
  int writes = 0, failures = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kPeerSeconds);
  while (std::chrono::steady_clock::now() < end) {
    ++writes;
    try {
      Write(File("table"), content);
    } catch (const IOError&) {
      ++failures;
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the peer's writes failed";
  EXPECT_EQ(failures, 0) << "of " << writes << " writes";
}

TEST_F(SafeWrite, LockWaitsForTheOtherHolder) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileLock lock(File("scores.dat"));
    (void)!::write(ready[1], "x", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    WriteBytes(File("scores.dat"), "child", 5);
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  {
    const FileLock lock(File("scores.dat"));
    // Only once the child has let go: its write is done.
    EXPECT_EQ(ReadText(File("scores.dat")), "child");
  }
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

// Two copies of the game entering scores into one table at the same moment: with the table read,
// changed and written under its lock, the table ends with the five best of all entries and no
// copy reports an error.
TEST(ScoresTable, ConcurrentGamesKeepEveryEntry) {
  ASSERT_TRUE(testsupport::DataBuilt());
  TempFolder folder;
  constexpr int kCopies = 3, kEntries = 25;
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int copy = 0; copy < kCopies; ++copy) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ResetProgramState();
      RandomSeed(static_cast<uint64_t>(copy));
      SetProgramFolder(folder.path());
      SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
      Options.PlayerName.Set("copy" + std::to_string(copy));
      static int errors = 0;
      SetTraceHook([](std::string_view e) { errors += e.rfind("error ", 0) == 0; });
      char go;
      if (::read(start[0], &go, 1) != 1) ::_exit(3);
      // Scores rise through the run and interleave between the copies.
      for (int i = 0; i < kEntries; ++i) EnterHighscore(1000 + kCopies * i + copy);
      ::_exit(errors == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  const std::string go(kCopies, 'g');
  ASSERT_EQ(::write(start[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy reported an error";
  }
  ::close(start[0]);
  ::close(start[1]);

  const std::vector<unsigned char> table = ReadBytes(folder.path() / "scores.dat");
  ASSERT_EQ(table.size(), 80u);
  for (int rank = 0; rank < 5; ++rank) {
    int32_t score;
    std::memcpy(&score, &table[16 * rank + 12], 4);
    const int expected = 1000 + kCopies * kEntries - 1 - rank;
    EXPECT_EQ(score, expected) << "rank " << rank;
    const std::string name(reinterpret_cast<const char*>(&table[16 * rank + 1]), table[16 * rank]);
    EXPECT_EQ(name, "copy" + std::to_string((expected - 1000) % kCopies));
  }
}
