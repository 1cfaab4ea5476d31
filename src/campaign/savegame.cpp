// Save games: writing and reading the 140-byte record, and the file selector's campaign actions.
#include "campaign/savegame.h"

#include <cstring>

#include "campaign/shop.h"
#include "flight/assets.h"
#include "flight/start.h"
#include "level/level.h"
#include "menus/fileselect.h"
#include "platform/files.h"
#include "shell/notice.h"
#include "shell/shell.h"

void WriteSaveGame(const std::string& name) {
  ApplyPurchases();
  TSaveRecord record{};
  std::memcpy(&record.Craft, &Craft, sizeof(TCraftState));
  record.LevelNumber = LevelNumber;
  // A fresh folder (a portable copy just built) has no "save" yet, and a player may remove it.
  MakeWritableFolder(FolderPath("save"));
  WriteRecords(PathInFolder("save", WithExtension(name, ".ksg")), sizeof record, &record, 1);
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
  WriteSaveGame(f.FileName);
  ShowNotice("Game saved: " + f.FileName);
}
