// End-to-end tests of the program against hostile folders: pipes for data files, missing folders, bad outputs, exit codes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

using namespace testsupport;

namespace {

// Runs the headless runner under a time limit, so that a run that blocks fails the test instead
// of hanging it; the limit's own exit status is 124. Prefix is put in front of the runner
// (another user, say).
int RunWithin(int seconds, const std::string& args, const fs::path& log,
              const std::string& prefix = "") {
  const std::string cmd = "timeout " + std::to_string(seconds) + " " + prefix + " \"" +
                          KT_HEADLESS_BIN + "\" " + args + " >\"" + log.string() + "\" 2>&1 </dev/null";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

int CountLines(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DataBuilt());
    LinkData(root.path());
  }
  std::string Root() const { return "--root \"" + root.path().string() + "\""; }
  fs::path File(const char* name) const { return root.path() / name; }
  std::string Log() const { return ReadText(File("log.txt")); }
  TempFolder root;
};

}  // namespace

TEST_F(HostileFiles, PipeInPlaceOfADataFileNeverBlocks) {
  struct Case {
    const char* name;
    int status;  // 1: start-up ends on an error; 0: the game goes on without it
  };
  for (const Case& c : {Case{"data.vtd", 1}, Case{"options.sav", 1}, Case{"menu2.Fnt", 0},
                        Case{"campaign.cpm", 1}}) {
    SCOPED_TRACE(c.name);
    fs::remove(File(c.name));
    ASSERT_EQ(::mkfifo(File(c.name).c_str(), 0644), 0);
    EXPECT_EQ(RunWithin(60, Root() + " --ticks 20", File("log.txt")), c.status) << Log();
    fs::remove(File(c.name));
    LinkData(root.path());
  }
  fs::remove(File("audio") );
  fs::create_directories(File("audio"));
  ASSERT_EQ(::mkfifo(File("audio/prop.mp3").c_str(), 0644), 0);
  EXPECT_EQ(RunWithin(60, Root() + " --ticks 20 --trace \"" + File("t.txt").string() + "\"",
                      File("log.txt")),
            0)
      << Log();
  EXPECT_NE(ReadText(File("t.txt")).find("error Can't load sample"), std::string::npos);
}

TEST_F(HostileFiles, F2HeldWithoutAMapsFolderShowsOneErrorForOnePress) {
  fs::remove_all(File("maps"));
  const std::string script = "100 key down 60\n140 key up 60\n200 key down 60\n201 key up 60\n";
  WriteBytes(File("in.txt"), script.data(), script.size());
  ASSERT_EQ(RunWithin(60,
                      Root() + " --seed 3 --enter quickgame --ticks 300 --input \"" +
                          File("in.txt").string() + "\" --trace \"" + File("t.txt").string() + "\"",
                      File("log.txt")),
            0)
      << Log();
  // One box for each of the two presses, none for the ticks the key stayed down.
  EXPECT_EQ(CountLines(ReadText(File("t.txt")), " error I/O error on \"random1.kmf\""), 2)
      << ReadText(File("t.txt"));
}

TEST_F(HostileFiles, FailuresEndWithAFailureStatus) {
  // The runner's own inputs and outputs: a folder or an endless device as the input script, a
  // full disk under the trace.
  EXPECT_NE(RunWithin(60, Root() + " --ticks 5 --input \"" + root.path().string() + "\"", File("log.txt")), 0);
  EXPECT_NE(Log().find("not a regular file"), std::string::npos) << Log();
  EXPECT_NE(RunWithin(60, Root() + " --ticks 5 --input /dev/zero", File("log.txt")), 0);
  EXPECT_NE(RunWithin(60, Root() + " --ticks 5 --trace /dev/full", File("log.txt")), 0);
  EXPECT_NE(Log().find("cannot write trace file"), std::string::npos) << Log();

  // An empty options file is the start-up's I/O error.
  WriteBytes(File("options.sav"), "", 0);
  EXPECT_EQ(RunWithin(60, Root() + " --ticks 5", File("log.txt")), 1) << Log();
  fs::remove(File("options.sav"));

  // A normal run to its tick limit, and a run the player ends with END GAME, succeed.
  EXPECT_EQ(RunWithin(60, Root() + " --ticks 5", File("log.txt")), 0) << Log();
  const std::string endGame = "40 key down 200\n41 key up 200\n140 key down 28\n";
  WriteBytes(File("in.txt"), endGame.data(), endGame.size());
  EXPECT_EQ(RunWithin(60, Root() + " --enter mainmenu --ticks 400 --input \"" +
                              File("in.txt").string() + "\" --state \"" + File("s.json").string() + "\"",
                      File("log.txt")),
            0)
      << Log();
  EXPECT_EQ(JsonValue(ReadText(File("s.json")), "Terminated"), "true");
}

TEST_F(HostileFiles, ReadOnlyProgramFolderIsAStartUpFailure) {
  // The folder is read-only for the user who runs the game: as an administrator that takes
  // another user, since permissions do not bind the administrator.
  std::string prefix;
  if (::geteuid() == 0) {
    if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "setpriv missing";
    prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    ::chmod(root.path().c_str(), 0755);
  } else {
    ::chmod(root.path().c_str(), 0555);
  }
  EXPECT_EQ(RunWithin(60, Root() + " --ticks 5", File("log.txt"), prefix), 1) << Log();
  EXPECT_NE(Log().find("options.sav"), std::string::npos) << Log();
  ::chmod(root.path().c_str(), 0755);
}
