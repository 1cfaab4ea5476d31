// Where data is read and the player's files are kept: portable beside the executable, or installed with the player's folder in the home folder.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "test_support.h"

using namespace testsupport;

namespace {
// A tree laid out like an install: PREFIX/bin and PREFIX/share/kestor-tomavind with data.vtd
// and two example maps; optionally data.vtd beside the executable too.
struct Tree {
  TempFolder root;
  fs::path bin, share;
  explicit Tree(bool portableToo = false) {
    bin = root.path() / "prefix" / "bin";
    share = root.path() / "prefix" / "share" / "kestor-tomavind";
    fs::create_directories(bin);
    fs::create_directories(share / "maps");
    WriteBytes(share / "data.vtd", "x", 1);
    WriteBytes(share / "maps" / "canyon.kmf", "canyon", 6);
    WriteBytes(share / "maps" / "ridge.kmf", "ridge", 5);
    if (portableToo) WriteBytes(bin / "data.vtd", "x", 1);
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
  };
  const Case cases[] = {
      {"portable wins", true, true, "/x", "/h", "", false, false},
      {"no data anywhere: portable", false, false, "/x", "/h", "", false, false},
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
    fs::create_directories(share);
    if (c.portable) WriteBytes(bin / "data.vtd", "x", 1);
    if (c.installedData) WriteBytes(share / "data.vtd", "x", 1);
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
  const FolderLayout layout = LocateFolders(t.bin, nullptr, home.c_str());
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

TEST(Folders, AMapsEntryThatIsNoFolderIsAnError) {
  Tree t;
  const fs::path xdg = t.root.path() / "xdg";
  fs::create_directories(xdg / "kestor-tomavind");
  const FolderLayout layout = LocateFolders(t.bin, xdg.c_str(), nullptr);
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
  const FolderLayout layout = LocateFolders(t.bin, xdg.c_str(), "/nonexistent-home");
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
  // Placed as the build installs it: the data at the configured path from the runner's folder.
  const fs::path toData = KT_HEADLESS_INSTALLED_DATA;
  if (toData.is_absolute()) GTEST_SKIP() << "the data's install path is absolute: " << toData;
  TempFolder root;
  const fs::path runner = root.path() / "p" / "q" / "r" / "s" / "t";
  const fs::path share = (runner / toData).lexically_normal();
  ASSERT_EQ(share.string().rfind(root.path().string(), 0), 0u) << share;
  fs::create_directories(runner);
  fs::create_directories(share / "maps");
  WriteBytes(share / "maps" / "canyon.kmf", "canyon", 6);
  LinkData(share);
  fs::remove(share / "save");
  fs::copy_file(KT_HEADLESS_BIN, runner / "kestor-headless");
  const fs::path xdg = root.path() / "xdg";
  const std::string cmd = "XDG_DATA_HOME=\"" + xdg.string() + "\" \"" +
                          (runner / "kestor-headless").string() + "\" --seed 2 --ticks 30 --trace \"" +
                          (root.path() / "t.txt").string() + "\" >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const fs::path player = xdg / "kestor-tomavind";
  EXPECT_EQ(fs::file_size(player / "options.sav"), 24u);
  EXPECT_TRUE(fs::exists(player / "maps" / "canyon.kmf"));
  EXPECT_FALSE(fs::exists(share / "options.sav"));
  const std::string trace = ReadText(root.path() / "t.txt");
  EXPECT_NE(trace.find("write options.sav"), std::string::npos) << trace;
  EXPECT_NE(trace.find("mode 14"), std::string::npos) << trace;
}
