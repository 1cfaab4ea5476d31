// Tests of the file selector and of save games: listing, scrolling, typing, the actions and what bad files do.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "app/program.h"
#include "campaign/briefings.h"
#include "campaign/campaign.h"
#include "campaign/savegame.h"
#include "campaign/shop.h"
#include "flight/craft.h"
#include "flight/outfit.h"
#include "flight/values.h"
#include "level/level.h"
#include "menus/fileselect.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "platform/trace.h"
#include "shell/helpers.h"
#include "shell/notice.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "test_support.h"

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

namespace {

std::vector<std::string> g_errors;

class FileSelect : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::DataBuilt());
    ResetProgramState();
    RandomSeed(4);
    SetProgramFolder(folder.path());
    SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
    fs::create_directories(folder.path() / "maps");
    fs::create_directories(folder.path() / "save");
    InitBriefings();
    g_errors.clear();
    SetTraceHook([](std::string_view e) {
      if (e.rfind("error ", 0) == 0) g_errors.emplace_back(e);
    });
  }
  void TearDown() override {
    SetTraceHook(nullptr);
    InputReset();
  }
  fs::path Save(const std::string& name) const { return folder.path() / "save" / name; }
  // The selector opens with Enter kept from acting; a tick with no key lets it go.
  static void Open(const char* role, const char* folder, int32_t action, int32_t returnTo) {
    OpenFileSelector(role, folder, action, returnTo);
    FileSelectTick();
  }
  static void Tap(int key) {
    InputKeyEvent(key, true);
    FileSelectTick();
    InputKeyEvent(key, false);
    FileSelectTick();
  }
  // A campaign shop of Level with this money and hull, its F2 selector open.
  static void SaveSelectorFromShop(uint8_t level, int32_t money, uint8_t hull) {
    NewGame(false);
    LevelNumber = level;
    OpenShop(false, false, true);
    TradeMenu.Money = money;
    TradeMenu.Hull = hull;
    ApplyPurchases();
    Open("save", "save", actSaveGame, retShop);
  }
  TempFolder folder;
};

TSaveRecord RecordOf(const std::vector<unsigned char>& bytes) {
  TSaveRecord r;
  std::memcpy(&r, bytes.data(), sizeof r);
  return r;
}

}  // namespace

// Each way into the selector names its use; save games are listed with their world and date.
TEST_F(FileSelect, TitlePerUseAndSaveGamesWithWorldAndDate) {
  struct Case {
    const char* role;
    const char* folder;
    int32_t action;
    int32_t returnTo;
    const char* title;
  };
  const Case cases[] = {
      {"save", "save", actSaveGame, retShop, "SAVE GAME"},
      {"load", "save", actLoadGame, retMainMenu, "LOAD GAME"},
      {"open", "map", actEditorMap, retEditor, "OPEN MAP"},
      {"open", "map", actPlayMap, retEndGame, "OPEN MAP"},
      {"save", "map", actEditorMap, retEditor, "SAVE MAP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Open(c.role, c.folder, c.action, c.returnTo);
    EXPECT_EQ(FileSelectTitle(), c.title);
  }

  CampaignLevels[4].Title.Set("Ice Moon");
  TSaveRecord record{};
  record.LevelNumber = 4;
  WriteBytes(Save("Fifth.ksg"), &record, sizeof record);
  record.LevelNumber = 200;
  WriteBytes(Save("Foreign.ksg"), &record, sizeof record);
  WriteBytes(Save("Short.ksg"), &record, 10);
  const std::string world = "5. Ice Moon   ";
  const std::string fifth = DescribeSaveGame("save", "Fifth.ksg");
  EXPECT_EQ(fifth.substr(0, world.size()), world);
  EXPECT_EQ(fifth.size(), world.size() + 16) << fifth;  // YYYY-MM-DD HH:MM
  EXPECT_EQ(DescribeSaveGame("save", "Foreign.ksg"), "not a game of this campaign");
  EXPECT_EQ(DescribeSaveGame("save", "Short.ksg"), "cannot be read");
  EXPECT_EQ(DescribeSaveGame("map", "Fifth.ksg"), "");
}

TEST_F(FileSelect, ListsMatchingEntriesOfAnyCaseSortedByName) {
  for (const char* name : {"b.kmf", "A.KMF", "c.Kmf", "notes.txt", "a.kmf"})
    WriteBytes(folder.path() / "maps" / name, "x", 1);
  fs::create_directories(folder.path() / "maps" / "dir.kmf");
  ListFiles("map");
  EXPECT_EQ(FileList, (std::vector<std::string>{"A.KMF", "a.kmf", "b.kmf", "c.Kmf", "dir.kmf"}));
  // A file that appears shows up at once.
  OpenFileSelector("open", "map", actEditorMap, retEditor);
  WriteBytes(folder.path() / "maps" / "d.kmf", "x", 1);
  FileSelectTick();
  EXPECT_EQ(FileList.back(), "dir.kmf");
  EXPECT_EQ(FileList.size(), 6u);
}

TEST_F(FileSelect, TwentyMapsScrollUnderTheFifteenthRow) {
  for (int i = 0; i < 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "map%02d.kmf", i);
    WriteBytes(folder.path() / "maps" / name, "x", 1);
  }
  OpenFileSelector("open", "map", actEditorMap, retEditor);
  for (int i = 0; i < 15; ++i) Tap(keyDown);
  EXPECT_EQ(FileSelector.Selected, 15);
  EXPECT_EQ(FileSelector.Top, 1);  // entries 1 to 16 shown, the highlight on the fifteenth row
  for (int i = 0; i < 15; ++i) Tap(keyUp);
  EXPECT_EQ(FileSelector.Selected, 0);
  EXPECT_EQ(FileSelector.Top, 0);
  // A held key: the first tick, then after 30 ticks every 14.
  std::vector<int> moves;
  InputKeyEvent(keyDown, true);
  for (int tick = 0; tick < 60; ++tick) {
    const int32_t before = FileSelector.Selected;
    FileSelectTick();
    if (FileSelector.Selected != before) moves.push_back(tick);
  }
  InputKeyEvent(keyDown, false);
  EXPECT_EQ(moves, (std::vector<int>{0, 30, 44, 58}));
}

TEST_F(FileSelect, TypingGivesGermanLayoutLettersAndTheExtensionIsAppendedWithCaseCounting) {
  SaveSelectorFromShop(0, 1000, 0);
  FileSelector.FileName.clear();
  FileSelector.Editing = true;
  InputKeyEvent(keyLeftShift, true);
  Tap(21);  // Shift + the key of code 21 gives Z
  InputKeyEvent(keyLeftShift, false);
  Tap(44);  // y
  Tap(57);  // space
  Tap(30);
  Tap(keyBackspace);
  EXPECT_EQ(FileSelector.FileName, "Zy ");
  struct Case {
    const char* typed;
    const char* written;
  };
  for (const Case& c : {Case{"first", "first.ksg"}, Case{"first.ksg", "first.ksg"},
                        Case{"first.KSG", "first.KSG.ksg"}, Case{"ab", "ab.ksg"}}) {
    FileSelector.FileName = c.typed;
    FileSelector.Editing = false;
    Tap(keyEnter);
    EXPECT_EQ(FileSelector.FileName, c.written);
    ASSERT_TRUE(fs::exists(Save(c.written))) << c.written;
    EXPECT_EQ(fs::file_size(Save(c.written)), 140u);
  }
  EXPECT_EQ(ScreenMode, modeFileSelect);  // saving keeps the selector open
  Tap(keyEscape);
  EXPECT_EQ(ScreenMode, modeShop);
  EXPECT_EQ(TickCount, 1);
}

TEST_F(FileSelect, SavedGameLoadsIntoTheShopOfItsLevel) {
  SaveSelectorFromShop(5, 2345, 1);
  FileSelector.FileName = "level5";
  Tap(keyEnter);
  ASSERT_EQ(fs::file_size(Save("level5.ksg")), 140u);
  const TSaveRecord saved = RecordOf(ReadBytes(Save("level5.ksg")));
  EXPECT_EQ(saved.LevelNumber, 5);
  EXPECT_EQ(saved.Craft.Money, 2345);

  ResetProgramState();
  SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
  InitBriefings();
  OpenFileSelector("load", "save", actLoadGame, retMainMenu);
  // The Enter that opened the selector does not load at once.
  InputKeyEvent(keyEnter, true);
  FileSelectTick();
  EXPECT_EQ(ScreenMode, modeFileSelect);
  InputKeyEvent(keyEnter, false);
  FileSelectTick();
  Tap(keyEnter);
  EXPECT_EQ(ScreenMode, modeShopOpening);
  EXPECT_EQ(LevelNumber, 5);
  EXPECT_EQ(TradeMenu.Money, 2345);
  EXPECT_EQ(TradeMenu.Hull, 1);
  EXPECT_EQ(TradeMenu.MaxHull, 1);  // the goods of level 5
  EXPECT_TRUE(TradeMenu.PlacedetectorOffered);
  EXPECT_FALSE(TradeMenu.CustomGame);
}

// A record as the shop of level 2 saves it: a new game's outfit with 777 $.
TSaveRecord GoodRecord() {
  TSaveRecord good{};
  good.Craft.Money = 777;
  good.Craft.Fuel = 1000.0f;
  good.Craft.CoolingAggregates = 2;
  good.Craft.ShockAbsorbers = 1;
  good.Craft.Mass = 3.54f;
  good.LevelNumber = 2;
  return good;
}

std::vector<unsigned char> BytesOf(const TSaveRecord& r) {
  std::vector<unsigned char> b(sizeof r);
  std::memcpy(b.data(), &r, sizeof r);
  return b;
}

TEST_F(FileSelect, BadSaveFilesChangeNothing) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const TSaveRecord good = GoodRecord();
  // A record changed by Change, with its mass made the shop's weight of what it holds, so that
  // only the changed value is wrong.
  auto changed = [&](auto change, bool keepMass = false) {
    TSaveRecord r = good;
    change(r);
    if (!keepMass)
      r.Craft.Mass = static_cast<float>(OutfitWeight<double>(r.Craft));
    return BytesOf(r);
  };
  std::vector<unsigned char> shortFile = BytesOf(good);
  shortFile.pop_back();
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  };
  const Case cases[] = {
      {"short.ksg", shortFile},
      {"level.ksg", changed([](TSaveRecord& r) { r.LevelNumber = 14; })},
      {"hull.ksg", changed([](TSaveRecord& r) { r.Craft.Hull = 3; })},
      {"propulsion.ksg", changed([](TSaveRecord& r) { r.Craft.Propulsion = 200; })},
      // Reals that are no numbers, the one that carries the game or one the load resets.
      {"fuel-inf.ksg", changed([](TSaveRecord& r) { r.Craft.Fuel = kInf; }, true)},
      {"fuel-nan.ksg", changed([](TSaveRecord& r) { r.Craft.Fuel = kNaN; }, true)},
      {"x-nan.ksg", changed([](TSaveRecord& r) { r.Craft.X = kNaN; })},
      {"mass-inf.ksg", changed([](TSaveRecord& r) { r.Craft.Mass = kInf; }, true)},
      // A craft of no weight, or of another outfit's.
      {"mass-zero.ksg", changed([](TSaveRecord& r) { r.Craft.Mass = 0.0f; }, true)},
      {"mass-other.ksg", changed([](TSaveRecord& r) { r.Craft.Mass = 3.6f; }, true)},
      // Below what the shop leaves.
      {"fuel-negative.ksg", changed([](TSaveRecord& r) { r.Craft.Fuel = -2147483629.0f; })},
      {"fuel-minus-two.ksg", changed([](TSaveRecord& r) { r.Craft.Fuel = -2.0f; })},
      {"money-negative.ksg", changed([](TSaveRecord& r) { r.Craft.Money = -1; })},
      {"coolers-negative.ksg", changed([](TSaveRecord& r) { r.Craft.CoolingAggregates = -5; })},
      {"absorbers-negative.ksg", changed([](TSaveRecord& r) { r.Craft.ShockAbsorbers = -1; })},
      // Beyond what selling everything and the levels ahead can keep in 32 bits.
      {"money-huge.ksg", changed([](TSaveRecord& r) { r.Craft.Money = INT32_MAX - 19; })},
      {"coolers-huge.ksg", changed([](TSaveRecord& r) { r.Craft.CoolingAggregates = INT32_MAX - 3; })},
      {"fuel-huge.ksg", changed([](TSaveRecord& r) { r.Craft.Fuel = 2.2e9f; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Save(c.name), c.bytes.data(), c.bytes.size());
    g_errors.clear();
    Craft.Money = 55;
    Craft.Fuel = 12.0f;
    LevelNumber = 1;
    Open("load", "save", actLoadGame, retMainMenu);
    FileSelector.Selected = static_cast<int32_t>(
        std::find(FileList.begin(), FileList.end(), c.name) - FileList.begin());
    Tap(keyEnter);
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_NE(g_errors[0].find(c.name), std::string::npos);
    if (c.bytes.size() == sizeof(TSaveRecord)) {
      EXPECT_NE(g_errors[0].find("cannot be loaded: its level or equipment is not one of the game's"),
                std::string::npos)
          << g_errors[0];
    }
    EXPECT_EQ(Craft.Money, 55);
    EXPECT_EQ(Craft.Fuel, 12.0f);
    EXPECT_EQ(LevelNumber, 1);
    EXPECT_EQ(ScreenMode, modeFileSelect);
    fs::remove(Save(c.name));
  }
  // A longer file still loads: only the record counts.
  std::vector<unsigned char> longer = BytesOf(good);
  longer.push_back(0xEE);
  WriteBytes(Save("long.ksg"), longer.data(), longer.size());
  Open("load", "save", actLoadGame, retMainMenu);
  Tap(keyEnter);
  EXPECT_EQ(ScreenMode, modeShopOpening);
  EXPECT_EQ(TradeMenu.Money, 777);
  EXPECT_EQ(TradeMenu.Fuel, 1000);
  EXPECT_FLOAT_EQ(TradeMenu.Weight, 3.54f);
}

// Whatever the shop leaves can be saved and loaded again: the last kilograms of fuel below zero a
// flight can end with, a shop's worth of goods bought at once, and the largest fortune the levels
// ahead can still add to, in every level's shop.
TEST_F(FileSelect, EverySaveTheShopCanWriteLoads) {
  struct Case {
    uint8_t level;
    float landedFuel;
    int32_t money;
    int buys[kGoodsCount];
  };
  const int32_t mostForLevel0 = INT32_MAX - 13 * 2500 - 1000 - 2 * 200 - 450;
  const Case cases[] = {
      {0, -0.69f, 0, {}},
      {0, 1000.0f, mostForLevel0, {}},
      {13, 1000.0f, INT32_MAX - 1000 - 2 * 200 - 450, {}},
      {5, 0.5f, 40000, {30, 20, 10, 1, 1, 1, 1, 1}},
      {10, 123456.25f, 2000000, {1000, 500, 300, 2, 2, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << int{c.level} << ", money " << c.money);
    NewGame(false);
    Craft.Fuel = c.landedFuel;
    Craft.Money = c.money;
    LevelNumber = c.level;
    OpenShop(false, false, true);
    for (int goods = 0; goods < kGoodsCount; ++goods)
      for (int i = 0; i < c.buys[goods]; ++i) BuyGoods(goods);
    Open("save", "save", actSaveGame, retShop);
    FileSelector.FileName = "any";
    Tap(keyEnter);
    const TSaveRecord saved = RecordOf(ReadBytes(Save("any.ksg")));
    EXPECT_TRUE(SaveRecordIsPlausible(saved));
    g_errors.clear();
    const int32_t money = TradeMenu.Money, fuel = TradeMenu.Fuel;
    ResetProgramState();
    SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
    InitBriefings();
    Open("load", "save", actLoadGame, retMainMenu);
    Tap(keyEnter);
    EXPECT_TRUE(g_errors.empty()) << g_errors[0];
    EXPECT_EQ(ScreenMode, modeShopOpening);
    EXPECT_EQ(LevelNumber, c.level);
    EXPECT_EQ(TradeMenu.Money, money);
    EXPECT_EQ(TradeMenu.Fuel, fuel);
    fs::remove(Save("any.ksg"));
  }
}

TEST_F(FileSelect, FoldersAndRefusedNamesGiveTheErrorBoxAndNoCrash) {
  // A listed entry that is a folder.
  fs::create_directories(Save("folder.ksg"));
  Open("load", "save", actLoadGame, retMainMenu);
  Tap(keyEnter);
  EXPECT_EQ(g_errors.size(), 1u);
  EXPECT_EQ(ScreenMode, modeFileSelect);
  // A name the file system refuses (too long) costs nothing.
  g_errors.clear();
  SaveSelectorFromShop(0, 1000, 0);
  FileSelector.FileName = std::string(300, 'a');
  Tap(keyEnter);
  EXPECT_EQ(g_errors.size(), 1u);
  EXPECT_EQ(ScreenMode, modeFileSelect);
  // No save folder at all (a portable copy just built): the list is empty, and saving makes
  // the folder, saves and says so.
  g_errors.clear();
  fs::remove_all(folder.path() / "save");
  FileSelector.FileName = "x";
  FileSelectTick();
  EXPECT_TRUE(FileList.empty());
  Tap(keyEnter);
  EXPECT_TRUE(g_errors.empty());
  EXPECT_EQ(fs::file_size(Save("x.ksg")), sizeof(TSaveRecord));
  EXPECT_TRUE(NoticeShowing());
  // A file where the folder belongs: the error box, and nothing written around it.
  fs::remove_all(folder.path() / "save");
  WriteBytes(folder.path() / "save", "file", 4);
  Tap(keyEnter);
  EXPECT_EQ(g_errors.size(), 1u);
}

TEST_F(FileSelect, EntriesThatLinkToNothingOrInACircleSayTheyCannotBeLoaded) {
  const fs::path maps = folder.path() / "maps";
  fs::create_symlink("gone.ksg", Save("dangling.ksg"));
  fs::create_symlink("loop2.ksg", Save("loop1.ksg"));
  fs::create_symlink("loop1.ksg", Save("loop2.ksg"));
  fs::create_symlink("gone.kmf", maps / "dangling.kmf");
  fs::create_symlink("b.kmf", maps / "a.kmf");
  fs::create_symlink("a.kmf", maps / "b.kmf");
  struct Case {
    const char* role;
    const char* folder;
    int32_t action, returnTo;
    const char* name;
  };
  const Case cases[] = {{"load", "save", actLoadGame, retMainMenu, "dangling.ksg"},
                        {"load", "save", actLoadGame, retMainMenu, "loop1.ksg"},
                        {"open", "map", actPlayMap, retEndGame, "dangling.kmf"},
                        {"open", "map", actPlayMap, retEndGame, "a.kmf"},
                        {"open", "map", actEditorMap, retEditor, "dangling.kmf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_errors.clear();
    CurrentLevel.Title.Set("before");
    LevelNumber = 1;
    Open(c.role, c.folder, c.action, c.returnTo);
    FileSelector.Selected = static_cast<int32_t>(
        std::find(FileList.begin(), FileList.end(), c.name) - FileList.begin());
    ASSERT_LT(FileSelector.Selected, static_cast<int32_t>(FileList.size()));
    Tap(keyEnter);
    // One box naming the entry; neither the last level flown nor anything else.
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_NE(g_errors[0].find(c.name), std::string::npos) << g_errors[0];
    EXPECT_EQ(ScreenMode, modeFileSelect);
    EXPECT_EQ(CurrentLevel.Title.Str(), "before");
    EXPECT_EQ(LevelNumber, 1);
  }
}

TEST_F(FileSelect, EscapeReturnsWhereTheRequestSays) {
  struct Case {
    int32_t returnTo;
    int32_t mode;
  };
  for (const Case& c : {Case{retMainMenu, modeMainMenu}, Case{retShop, modeShop},
                        Case{retEndGame, modeMainMenu}, Case{retEditor, modeEditor}}) {
    SCOPED_TRACE(c.returnTo);
    Open("open", "map", actPlayMap, c.returnTo);
    Tap(keyEscape);
    EXPECT_EQ(ScreenMode, c.mode);
  }
}
