// End-to-end tests of the program against hostile folders: pipes for data files, missing folders, bad outputs, exit codes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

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

TEST_F(HostileFiles, F2HeldWithAFileForTheMapsFolderShowsOneErrorForOnePress) {
  fs::remove_all(File("maps"));
  WriteBytes(File("maps"), "not a folder", 12);
  const std::string script = "100 key down 60\n140 key up 60\n200 key down 60\n201 key up 60\n";
  WriteBytes(File("in.txt"), script.data(), script.size());
  ASSERT_EQ(RunWithin(60,
                      Root() + " --seed 3 --enter quickgame --ticks 300 --input \"" +
                          File("in.txt").string() + "\" --trace \"" + File("t.txt").string() + "\"",
                      File("log.txt")),
            0)
      << Log();
  // One box for each of the two presses, none for the ticks the key stayed down.
  EXPECT_EQ(CountLines(ReadText(File("t.txt")), " error Cannot make the folder"), 2)
      << ReadText(File("t.txt"));
}

TEST_F(HostileFiles, F2WithoutAMapsFolderMakesItAndSaysTheLandscapeIsSaved) {
  fs::remove_all(File("maps"));
  const std::string script = "100 key down 60\n140 key up 60\n";
  WriteBytes(File("in.txt"), script.data(), script.size());
  ASSERT_EQ(RunWithin(60,
                      Root() + " --seed 3 --enter quickgame --ticks 200 --input \"" +
                          File("in.txt").string() + "\" --trace \"" + File("t.txt").string() +
                          "\" --shot 150:\"" + File("f2.png").string() + "\"",
                      File("log.txt")),
            0)
      << Log();
  const std::string trace = ReadText(File("t.txt"));
  EXPECT_NE(trace.find("100 notice Landscape saved: random1.kmf"), std::string::npos) << trace;
  EXPECT_EQ(CountLines(trace, " error "), 0) << trace;
  EXPECT_EQ(fs::file_size(File("maps/random1.kmf")), 2680u);
}

// Start-up without its image archive, with a cut or a damaged one, or without the campaign:
// the reason is shown (the error box, and the standard error), and the program ends with 1.
TEST_F(HostileFiles, MissingOrDamagedDataSaysWhyStartUpEnds) {
  const std::vector<unsigned char> archive = ReadBytes(fs::path(KT_DATA_DIR) / "data.vtd");
  ASSERT_GT(archive.size(), 4096u);
  struct Case {
    const char* what;
    const char* file;
    std::size_t keep;  // bytes of the archive kept; 0: the file removed
    bool damage;       // 4 bytes at offset 100 overwritten
    const char* says;
  };
  const Case cases[] = {
      {"no data.vtd", "data.vtd", 0, false, "Image \"cursor\" cannot be loaded: data.vtd cannot be opened"},
      {"data.vtd cut short", "data.vtd", 2000, false, "Image \"cursor\" cannot be loaded: data.vtd is damaged"},
      {"data.vtd damaged", "data.vtd", archive.size(), true, "Image \"cursor\" cannot be loaded: data.vtd is damaged"},
      {"no campaign.cpm", "campaign.cpm", 0, false, "I/O error on \"campaign.cpm\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(File(c.file));
    if (c.keep > 0) {
      std::vector<unsigned char> bytes(archive.begin(), archive.begin() + static_cast<long>(c.keep));
      if (c.damage) std::memset(&bytes[100], 0xA5, 4);
      WriteBytes(File(c.file), bytes.data(), bytes.size());
    }
    EXPECT_EQ(RunWithin(60, Root() + " --ticks 20", File("log.txt")), 1) << Log();
    EXPECT_NE(Log().find(std::string("[Error] ") + c.says), std::string::npos) << Log();
    fs::remove(File(c.file));
    LinkData(root.path());
  }
#ifdef KT_GAME_BIN
  // The game in its window says the same (the line on the standard error stays when no box can
  // be shown): a copy of it in a portable folder without data.vtd.
  fs::remove(File("data.vtd"));
  fs::copy_file(KT_GAME_BIN, File("kestor"));
  const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 \"" +
                          File("kestor").string() + "\" >\"" + File("log.txt").string() +
                          "\" 2>&1 </dev/null";
  const int rc = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << Log();
  EXPECT_NE(Log().find("Image \"cursor\" cannot be loaded: data.vtd cannot be opened"),
            std::string::npos)
      << Log();
#endif
}

TEST_F(HostileFiles, FailuresEndWithAFailureStatus) {
  // The runner's own inputs and outputs: a folder or an endless device as the input script, a
  // full disk under the trace.
  EXPECT_NE(RunWithin(60, Root() + " --ticks 5 --input \"" + root.path().string() + "\"", File("log.txt")), 0);
  EXPECT_NE(Log().find("not a regular file"), std::string::npos) << Log();
  EXPECT_NE(RunWithin(60, Root() + " --ticks 5 --input /dev/zero", File("log.txt")), 0);
  EXPECT_NE(RunWithin(60, Root() + " --ticks 5 --trace /dev/full", File("log.txt")), 0);
  EXPECT_NE(Log().find("cannot write trace file"), std::string::npos) << Log();
  // A picture that cannot be written: a full disk, a folder that is not there.
  for (const char* shot : {"/dev/full", "/nonexistent-folder/shot.png"}) {
    SCOPED_TRACE(shot);
    EXPECT_EQ(RunWithin(60, Root() + " --ticks 5 --shot 2:" + shot, File("log.txt")), 1) << Log();
  }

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
