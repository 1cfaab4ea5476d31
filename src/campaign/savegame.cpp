// Save games: writing and reading the 140-byte record, and the file selector's campaign actions.
#include "campaign/savegame.h"

#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "campaign/shop.h"
#include "campaign/totals.h"
#include "flight/assets.h"
#include "flight/outfit.h"
#include "flight/start.h"
#include "level/level.h"
#include "menus/fileselect.h"
#include "platform/files.h"
#include "shell/notice.h"
#include "shell/shell.h"

namespace {

// A flight burns 0.7 kg a thrust step, and only while fuel is above zero: the craft ends a flight
// with more than -0.7 kg, which the shop rounds to no less than -1 kg and never sells below 11.
constexpr float kLowestShopFuel = -1.0f;
// Each first landing on one of a level's five places earns 500 $, and only a completed flight's
// earnings reach the money.
constexpr int64_t kMostEarnedInAFlight = 5 * 500;
constexpr int kLastLevel = 13;

bool AllFinite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// What the player owns in dollars: the money and everything on board at the price the shop pays
// for it. Buying and selling never change it; only flights add to it.
double Wealth(const TCraftState& c) {
  const auto worth = [](double count, int goods) { return count * kGoods[goods].Price; };
  return c.Money + worth(c.Fuel / 10.0, goodsFuel) +
         worth(c.CoolingAggregates, goodsCoolingAggregates) +
         worth(c.ShockAbsorbers, goodsShockAbsorbers) + worth(c.Propulsion, goodsPropulsion) +
         worth(c.Hull, goodsHull) + worth(c.Shockcooler != 0, goodsShockcooler) +
         worth(c.Placedetector != 0, goodsPlacedetector) +
         worth(c.HeatExchanger != 0, goodsHeatExchanger);
}

}  // namespace

bool SaveRecordIsPlausible(const TSaveRecord& record) {
  const TCraftState& c = record.Craft;
  if (record.LevelNumber > kLastLevel || c.Hull > kUpgradeSteps ||
      c.Propulsion > kUpgradeSteps)
    return false;
  if (!AllFinite({c.X, c.Y, c.SpeedX, c.SpeedY, c.Speed, c.Fuel, c.Heat, c.DirX, c.DirY,
                  c.RightFootX, c.RightFootY, c.LeftFootX, c.LeftFootY, c.Mass}))
    return false;
  // The shop never lets money or a count fall below zero.
  if (c.Fuel < kLowestShopFuel || c.Money < 0 || c.CoolingAggregates < 0 || c.ShockAbsorbers < 0)
    return false;
  // Everything owned, and what the levels still ahead can earn, must stay a 32-bit amount, or
  // selling the outfit or completing a level would overflow the money.
  const int64_t ahead = (kLastLevel - record.LevelNumber) * kMostEarnedInAFlight;
  if (Wealth(c) + static_cast<double>(ahead) > static_cast<double>(INT32_MAX)) return false;
  // The mass is the outfit's weight, as the shop shows it to the kilogram; above 2^24 kg of fuel
  // the single-precision fuel itself is rounded, so its rounding is allowed as well.
  const double weight = OutfitWeight<double>(c);
  const double allowed =
      0.001 + 0.001 * std::fabs(c.Fuel) * FLT_EPSILON + weight * FLT_EPSILON;
  return std::fabs(c.Mass - weight) <= allowed;
}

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
  // Values the game cannot reach would open a shop of no level, sell upgrades beyond the last, or
  // fly a craft of no weight or endless fuel: such a file is refused before anything changes.
  if (!SaveRecordIsPlausible(record)) {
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
