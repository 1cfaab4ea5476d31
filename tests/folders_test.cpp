// Where data is read and the player's files are kept: portable beside the executable, or installed with the player's folder in the home folder.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "test_support.h"

using namespace testsupport;

namespace {
// A tree laid out like an install: the runner's folder and the data folder with data.vtd,
// campaign.cpm and two example maps; optionally data.vtd beside the executable too.
struct Tree {
  TempFolder root;
  fs::path bin, share;
  // The path from the runner's installed folder to the data, as the build installs them; a
  // configured absolute path is replaced by the default, and Installable() says so.
  fs::path toData = KT_HEADLESS_INSTALLED_DATA;
  explicit Tree(bool portableToo = false) {
    if (!Installable()) toData = kInstalledDataDefault;
    // Deep enough for any relative install path to stay inside the tree.
    bin = root.path() / "p" / "q" / "r" / "s" / "t";
    share = (bin / toData).lexically_normal();
    if (!share.has_filename()) share = share.parent_path();
    fs::create_directories(bin);
    fs::create_directories(share / "maps");
    WriteBytes(share / "data.vtd", "x", 1);
    WriteBytes(share / "campaign.cpm", "x", 1);
    WriteBytes(share / "maps" / "canyon.kmf", "canyon", 6);
    WriteBytes(share / "maps" / "ridge.kmf", "ridge", 5);
    if (portableToo) WriteBytes(bin / "data.vtd", "x", 1);
  }
  static bool Installable() { return !fs::path(KT_HEADLESS_INSTALLED_DATA).is_absolute(); }
  FolderLayout Locate(const char* xdg, const char* home) const {
    return LocateFolders(bin, xdg, home, toData);
  }
  // The built data in the share folder and the headless runner copied into bin.
  void Install() {
    fs::remove(share / "data.vtd");
    fs::remove(share / "campaign.cpm");
    LinkData(share);
    fs::remove(share / "save");
    fs::copy_file(KT_HEADLESS_BIN, bin / "kestor-headless");
  }
  // Runs the installed runner with XDG_DATA_HOME set; its output goes to Output. Exit status.
  int Run(const fs::path& xdg, const std::string& args, const fs::path& output) const {
    const std::string cmd = "XDG_DATA_HOME=\"" + xdg.string() + "\" \"" +
                            (bin / "kestor-headless").string() + "\" " + args + " >\"" +
                            output.string() + "\" 2>&1";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
};
}  // namespace

TEST(Folders, LayoutFollowsWhereTheDataIsAndTheEnvironment) {
  struct Case {
    const char* what;
    bool portable;       // data.vtd beside the executable
    bool installedData;  // the share folder holds the data
    const char* xdg;
    const char* home;
    const char* player;  // expected player folder below the tree's root, "" = the bin folder
    bool installed;
    bool error;
    const char* shareFolder = "made";  // "none": no share folder; "made": made, maybe empty
    const char* besideExe = nullptr;   // another file of the game beside the executable
  };
  const Case cases[] = {
      {"portable wins", true, true, "/x", "/h", "", false, false},
      // An installed game whose data folder lost its data never takes itself for portable.
      {"installed, data missing", false, false, "/x", "/h", "", true, true},
      {"no data and no data folder", false, false, "/x", "/h", "", false, true, "none"},
      // A portable copy that lost data.vtd stays portable (start-up says what is missing).
      {"portable copy without data.vtd", false, false, "/x", "/h", "", false, false, "none",
       "campaign.cpm"},
      {"installed, XDG_DATA_HOME", false, true, "XDG", "HOME", "XDG/kestor-tomavind", true, false},
      {"installed, HOME", false, true, nullptr, "HOME", "HOME/.local/share/kestor-tomavind", true,
       false},
      {"empty XDG_DATA_HOME", false, true, "", "HOME", "HOME/.local/share/kestor-tomavind", true,
       false},
      {"relative XDG_DATA_HOME", false, true, "rel", "HOME", "HOME/.local/share/kestor-tomavind",
       true, false},
      {"no home at all", false, true, nullptr, nullptr, "", true, true},
      {"relative HOME", false, true, nullptr, "rel", "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder root;
    const fs::path bin = root.path() / "usr" / "bin";
    const fs::path share = root.path() / "usr" / "share" / "kestor-tomavind";
    fs::create_directories(bin);
    if (std::string(c.shareFolder) == "made") fs::create_directories(share);
    if (c.portable) WriteBytes(bin / "data.vtd", "x", 1);
    if (c.besideExe) WriteBytes(bin / c.besideExe, "x", 1);
    if (c.installedData) {
      WriteBytes(share / "data.vtd", "x", 1);
      WriteBytes(share / "campaign.cpm", "x", 1);
    }
    auto placed = [&](const char* v) -> std::string {
      if (!v) return "";
      const std::string s = v;
      return s == "XDG" || s == "HOME" ? (root.path() / s).string() : s;
    };
    const std::string xdg = placed(c.xdg), home = placed(c.home);
    // The executable's folder as SDL gives it, with a trailing separator.
    const FolderLayout layout = LocateFolders(bin.string() + "/", c.xdg ? xdg.c_str() : nullptr,
                                              c.home ? home.c_str() : nullptr);
    EXPECT_EQ(layout.installed, c.installed);
    EXPECT_EQ(!layout.error.empty(), c.error) << layout.error;
    if (c.error && !c.installedData) {
      // It names the folder it looked in and what is missing there.
      EXPECT_NE(layout.error.find(share.string()), std::string::npos) << layout.error;
      EXPECT_NE(layout.error.find("data.vtd"), std::string::npos) << layout.error;
    }
    if (c.error) continue;
    EXPECT_EQ(layout.data, c.installed ? share : bin);
    EXPECT_EQ(layout.player, *c.player ? root.path() / c.player : bin);
  }
}

// A distribution's layout, chosen when the build is configured: the game in games/, the
// headless runner in lib/kestor-tomavind/, the data in share/games/kestor-tomavind.
TEST(Folders, EachProgramFindsDataPlacedAtConfigureTime) {
  TempFolder root;
  const fs::path share = root.path() / "usr" / "share" / "games" / "kestor-tomavind";
  fs::create_directories(share);
  WriteBytes(share / "data.vtd", "x", 1);
  WriteBytes(share / "campaign.cpm", "x", 1);
  const struct {
    const char* program;
    const char* toData;
  } programs[] = {{"usr/games", "../share/games/kestor-tomavind"},
                  {"usr/lib/kestor-tomavind", "../../share/games/kestor-tomavind/"}};
  for (const auto& p : programs) {
    SCOPED_TRACE(p.program);
    const fs::path folder = root.path() / p.program;
    fs::create_directories(folder);
    const FolderLayout layout = LocateFolders(folder.string() + "/", "/xdg", nullptr, p.toData);
    EXPECT_TRUE(layout.installed);
    EXPECT_EQ(layout.data, share);
    EXPECT_EQ(layout.player, fs::path("/xdg/kestor-tomavind"));
    // The default path does not lead there.
    EXPECT_FALSE(LocateFolders(folder, "/xdg", nullptr).installed);
  }
}

TEST(Folders, FirstStartMakesThePlayerFolderAndCopiesTheExampleMaps) {
  Tree t;
  const fs::path home = t.root.path() / "home";
  const FolderLayout layout = t.Locate(nullptr, home.c_str());
  ASSERT_TRUE(layout.installed);
  PreparePlayerFolder(layout);
  const fs::path maps = home / ".local/share/kestor-tomavind/maps";
  EXPECT_TRUE(fs::is_directory(home / ".local/share/kestor-tomavind/save"));
  EXPECT_EQ(ReadText(maps / "canyon.kmf"), "canyon");
  EXPECT_EQ(ReadText(maps / "ridge.kmf"), "ridge");
  // Later starts leave the player's maps alone: a deleted example stays deleted, a changed one
  // changed, and the data folder is never written.
  fs::remove(maps / "canyon.kmf");
  WriteBytes(maps / "ridge.kmf", "mine", 4);
  PreparePlayerFolder(layout);
  EXPECT_FALSE(fs::exists(maps / "canyon.kmf"));
  EXPECT_EQ(ReadText(maps / "ridge.kmf"), "mine");
  EXPECT_EQ(ReadText(t.share / "maps" / "ridge.kmf"), "ridge");
}

TEST(Folders, ExampleMapsMissingAfterAStartCutShortOrAddedLaterArrive) {
  Tree t;
  const fs::path home = t.root.path() / "home";
  const fs::path player = home / ".local/share/kestor-tomavind";
  const FolderLayout layout = t.Locate(nullptr, home.c_str());
  // A first start that ended on a full disk after the first map: maps/ is there, one map in it.
  fs::create_directories(player / "maps");
  WriteBytes(player / "maps" / "canyon.kmf", "canyon", 6);
  PreparePlayerFolder(layout);
  EXPECT_EQ(ReadText(player / "maps" / "ridge.kmf"), "ridge");
  // A newer version brings two more examples: the new one arrives, the one whose name the
  // player already uses for a map of their own is not written over, and the example the
  // player deleted does not come back.
  fs::remove(player / "maps" / "ridge.kmf");
  WriteBytes(t.share / "maps" / "mesa.kmf", "mesa", 4);
  WriteBytes(t.share / "maps" / "dunes.kmf", "dunes", 5);
  WriteBytes(player / "maps" / "dunes.kmf", "my dunes", 8);
  PreparePlayerFolder(layout);
  EXPECT_EQ(ReadText(player / "maps" / "mesa.kmf"), "mesa");
  EXPECT_EQ(ReadText(player / "maps" / "dunes.kmf"), "my dunes");
  EXPECT_FALSE(fs::exists(player / "maps" / "ridge.kmf"));
  // Once offered, an example is the player's to delete; so is the name their own map held.
  fs::remove(player / "maps" / "mesa.kmf");
  fs::remove(player / "maps" / "dunes.kmf");
  PreparePlayerFolder(layout);
  EXPECT_FALSE(fs::exists(player / "maps" / "mesa.kmf"));
  EXPECT_FALSE(fs::exists(player / "maps" / "dunes.kmf"));
  EXPECT_TRUE(fs::is_directory(player / "replays"));
}

TEST(Folders, AnInstalledGameWithoutItsDataSaysWhereAndWritesNothing) {
  ASSERT_TRUE(DataBuilt());
  if (!Tree::Installable()) GTEST_SKIP() << "the data's install path is absolute";
  Tree t;
  t.Install();
  fs::remove(t.share / "data.vtd");
  const fs::path xdg = t.root.path() / "xdg";
  const fs::path log = t.root.path() / "log.txt";
  EXPECT_EQ(t.Run(xdg, "--seed 2 --ticks 30", log), 1) << ReadText(log);
  const std::string text = ReadText(log);
  EXPECT_NE(text.find(t.share.string()), std::string::npos) << text;
  EXPECT_NE(text.find("data.vtd"), std::string::npos) << text;
  // Nothing beside the program, nothing in the player's folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(t.bin), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(xdg));
}

TEST(Folders, AMapsEntryThatIsNoFolderIsAnError) {
  Tree t;
  const fs::path xdg = t.root.path() / "xdg";
  fs::create_directories(xdg / "kestor-tomavind");
  const FolderLayout layout = t.Locate(xdg.c_str(), nullptr);
  // A file where the folder "maps" belongs: reported, not written around.
  WriteBytes(xdg / "kestor-tomavind" / "maps", "file", 4);
  EXPECT_THROW(PreparePlayerFolder(layout), IOError);
  fs::remove(xdg / "kestor-tomavind" / "maps");
  PreparePlayerFolder(layout);
  EXPECT_TRUE(fs::exists(xdg / "kestor-tomavind" / "maps" / "canyon.kmf"));
}

TEST(Folders, APlayerFolderThatCannotBeMadeIsAnErrorNotAnotherPlace) {
  Tree t;
  // XDG_DATA_HOME under a regular file: no folder can be made there, whoever runs the test.
  WriteBytes(t.root.path() / "plain", "x", 1);
  const fs::path xdg = t.root.path() / "plain" / "data";
  const FolderLayout layout = t.Locate(xdg.c_str(), "/nonexistent-home");
  ASSERT_TRUE(layout.installed);
  try {
    PreparePlayerFolder(layout);
    FAIL() << "no error";
  } catch (const IOError& e) {
    EXPECT_NE(std::string(e.what()).find((xdg / "kestor-tomavind").string()), std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(fs::exists("/nonexistent-home"));
}

TEST(Folders, SetProgramFolderKeepsBothInOneFolder) {
  const fs::path savedPlayer = ProgramFolder(), savedData = DataFolder();
  SetProgramFolder("/a");
  EXPECT_EQ(InProgramFolder("options.sav"), fs::path("/a/options.sav"));
  EXPECT_EQ(InDataFolder("data.vtd"), fs::path("/a/data.vtd"));
  SetDataFolder("/b");
  EXPECT_EQ(InDataFolder("audio/eg.mp3"), fs::path("/b/audio/eg.mp3"));
  EXPECT_EQ(InProgramFolder("maps"), fs::path("/a/maps"));
  SetProgramFolder(savedPlayer);
  SetDataFolder(savedData);
}

TEST(Folders, AnInstalledRunnerReadsTheShareFolderAndWritesOnlyThePlayersFolder) {
  // The headless runner copied to where it is installed, with the built data: options and
  // the trace's writes land in XDG_DATA_HOME, and nothing is written beside the data.
  ASSERT_TRUE(DataBuilt());
  if (!Tree::Installable()) GTEST_SKIP() << "the data's install path is absolute";
  Tree t;
  t.Install();
  const fs::path xdg = t.root.path() / "xdg";
  ASSERT_EQ(t.Run(xdg, "--seed 2 --ticks 30 --trace \"" + (t.root.path() / "t.txt").string() + "\"",
                  "/dev/null"),
            0);
  const fs::path player = xdg / "kestor-tomavind";
  EXPECT_EQ(fs::file_size(player / "options.sav"), 24u);
  EXPECT_TRUE(fs::exists(player / "maps" / "canyon.kmf"));
  EXPECT_FALSE(fs::exists(t.share / "options.sav"));
  const std::string trace = ReadText(t.root.path() / "t.txt");
  EXPECT_NE(trace.find("write options.sav"), std::string::npos) << trace;
  EXPECT_NE(trace.find("mode 14"), std::string::npos) << trace;
}
