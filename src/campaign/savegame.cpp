// Save games: writing and reading the 140-byte record, and the file selector's campaign actions.
#include "campaign/savegame.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>

#include "campaign/shop.h"
#include "campaign/totals.h"
#include "flight/assets.h"
#include "flight/start.h"
#include "level/level.h"
#include "menus/fileselect.h"
#include "platform/files.h"
#include "shell/notice.h"
#include "shell/shell.h"

bool WriteSaveGame(const std::string& name) {
  ApplyPurchases();
  TSaveRecord record{};
  std::memcpy(&record.Craft, &Craft, sizeof(TCraftState));
  record.LevelNumber = LevelNumber;
  // A fresh folder (a portable copy just built) has no "save" yet, and a player may remove it.
  MakeWritableFolder(FolderPath("save"));
  const std::string path = PathInFolder("save", WithExtension(name, ".ksg"));
  WriteRecords(path, sizeof record, &record, 1);
  // The game itself is saved by now; totals that cannot be written beside it only go unshown.
  try {
    WriteTotalsBeside(path, record);
  } catch (const IOError&) {
    return false;
  }
  return true;
}

void ReadSaveGame(const std::string& name) {
  const std::string path = PathInFolder("save", name);
  // A listed entry that is a dangling link or a link loop fails to read and says so.
  if (!EntryExists(path)) return;
  TSaveRecord record;
  ReadRecord(path, sizeof record, 0, &record);
  // Values the game has no meaning for would open a shop of no level or sell upgrades beyond
  // the last: such a file is refused before anything changes.
  if (record.LevelNumber > 13 || record.Craft.Hull > 2 || record.Craft.Propulsion > 2) {
    ShowErrorBox("The save game \"" + name + "\" cannot be loaded: its level or equipment is not one of the game's.");
    return;
  }
  // The image handles stored in the record are those of the session that saved it; here they
  // could name images of this session, so the craft keeps its own.
  TCraftState stored;
  std::memcpy(&stored, &record.Craft, sizeof stored);
  TakeCraftBlock(Craft, stored);
  LevelNumber = record.LevelNumber;
  ReadTotalsBeside(path, record);
  LoadFlightAssets();
  if (Craft.Shockcooler != 0) Craft.Shockcooler = 1;
  OpenShop(false, true, true);
}

void PlayMapAction() {
  TmyFilelist& f = FileSelector;
  ApplyPurchases();
  f.FileName = FileList[static_cast<std::size_t>(f.Selected)];
  StartCustomLevel(PathInFolder(f.Folder, f.FileName), static_cast<float>(TradeMenu.Fuel));
}

void LoadGameAction() {
  TmyFilelist& f = FileSelector;
  f.FileName = FileList[static_cast<std::size_t>(f.Selected)];
  ReadSaveGame(f.FileName);
}

void SaveGameAction() {
  TmyFilelist& f = FileSelector;
  f.FileName = WithExtension(f.FileName, ".ksg");
  if (WriteSaveGame(f.FileName))
    ShowNotice("Game saved: " + f.FileName);
  else
    ShowNotice("Game saved: " + f.FileName + " (without its totals)");
}

std::string DescribeSaveGame(const std::string& folder, const std::string& name) {
  if (folder == "map") return "";
  const std::string path = PathInFolder("save", name);
  TSaveRecord record;
  struct stat st {};
  try {
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    ReadRecord(path, sizeof record, 0, &record);
  } catch (const IOError&) {
    return "cannot be read";
  }
  if (record.LevelNumber > 13) return "not a game of this campaign";
  char date[32] = "";
  std::tm local{};
  const std::time_t when = st.st_mtime;
  if (localtime_r(&when, &local)) std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local);
  const std::string title = CampaignLevels[record.LevelNumber].Title.Str();
  return std::to_string(record.LevelNumber + 1) + ". " + (title.empty() ? "world" : title) + "   " + date;
}
