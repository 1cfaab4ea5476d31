// The level records, the default level, and map and campaign files.
#include "level/level.h"

#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/rng.h"
#include "shell/fields.h"

// The level being flown or edited. LoadMapFile falls back to a copy of it when a map file is
// missing, and SaveRandomLevel writes it out.
TLevel CurrentLevel;
TLevel DefaultLevel;
TLevel CampaignLevels[14];
uint8_t LevelNumber;

namespace {
// Absolute names are used as they are, and relative ones are taken under the program folder, so
// "maps/a.kmf" becomes ProgramFolder()/maps/a.kmf.
std::filesystem::path ResolveMapPath(const std::string& fileName) {
  std::filesystem::path p(fileName);
  return p.is_absolute() ? p : ProgramFolder() / p;
}
}  // namespace

// Callers can index Points[0..count-1] without further checks. A stored 0 or a negative count
// gives 2, and 1000 gives 320.
int UsablePointCount(const TLevel& level) {
  if (level.PointCount < 2) return 2;
  if (level.PointCount > kMaxPoints) return kMaxPoints;
  return level.PointCount;
}

void InitDefaultLevel() {
  TLevel& d = DefaultLevel;
  d.Gravity = 0.01f;
  d.GroundColor = 0xFFFFFFFF;
  d.Title.Set("NoName");
  d.Background = 0;
  d.FogColor = 0xFF880000;
  d.BackgroundSpeed = 0.5f;
  d.AltMode = 0;
  d.StartFuel = 5000.0f;
  d.StartX = 250.0f;
  d.StartY = 50.0f;
  d.StartSpeedX = 0;
  d.StartSpeedY = 0;
  d.PointCount = 80;
  // Landing place i falls in the block of 16 points from 16 x i + 5, shifted by a random amount,
  // so the five places stay in ascending order.
  for (int i = 0; i < 5; ++i) d.PlaceIndex[i] = Random(12) + 16 * i + 5;
  for (int i = 0; i < 5; ++i) d.PlaceKind[i] = 255;
  // Points[0] is left to the end, where it is set. When i is a landing place, points i-1 and i
  // copy the raw height of point i-2, which makes a flat run of two segments before the flip.
  for (int i = 1; i < kMaxPoints; ++i) {
    d.Points[i].X = 32 * i;
    d.Points[i].Y = Random(120) + 10;
    for (int k = 0; k < 5; ++k) {
      if (i == d.PlaceIndex[k]) {
        d.Points[i - 1].Y = d.Points[i - 2].Y;
        d.Points[i].Y = d.Points[i - 2].Y;
        break;
      }
    }
  }
  // The flip turns raw heights into screen rows counted down from 383, so a raw 10 becomes 373.
  // Flat runs stay flat because all their points flip alike.
  for (int i = 2; i <= 317; ++i) d.Points[i].Y = 383 - d.Points[i].Y;
  // The four end points are set after the flip, so they keep these values. Their X still follows
  // 32 x i: 32 x 78 = 2496 and 32 x 79 = 2528.
  d.Points[0] = {0, Random(20) + 150};
  d.Points[1] = {32, Random(40) + 230};
  d.Points[78] = {2496, Random(40) + 230};
  d.Points[79] = {2528, Random(20) + 150};
}

void LoadMapFile(const std::string& fileName, TLevel& level) {
  const auto path = ResolveMapPath(fileName);
  // Only a name with no entry at all is "missing"; a dangling link or a loop fails to read.
  if (!EntryExists(path)) {
    // A caller that passes CurrentLevel therefore sees no change.
    level = CurrentLevel;
    return;
  }
  // The record is read into a temporary copy, so Level is left untouched when ReadRecord throws.
  TLevel temp;
  ReadRecord(path, sizeof(TLevel), 0, &temp);
  level = temp;
}

void ReadCampaignLevel(int index, TLevel& level) {
  const auto path = DataFolder() / "campaign.cpm";
  TLevel temp;
  // The record number wraps at 256, so 257 reads record 1 and -1 reads record 255.
  ReadRecord(path, sizeof(TLevel), static_cast<std::size_t>(index & 0xFF), &temp);
  level = temp;
}

void WriteMapFile(const std::string& fileName, const TLevel& level) {
  const auto path = ResolveMapPath(fileName);
  // A missing folder is an error of its own; without this check the temporary file would fail
  // with a less telling message.
  std::error_code ec;
  if (!std::filesystem::is_directory(path.parent_path(), ec))
    throw IOError("I/O error on \"" + path.filename().string() + "\": the folder \"" +
                  path.parent_path().filename().string() + "\" does not exist");
  WriteRecords(path, sizeof(TLevel), &level, 1);
}

std::string SaveRandomLevel() {
  const auto maps = ProgramFolder() / "maps";
  MakeWritableFolder(maps);
  // The search counts up from 1 and stops at the first unused name. With random1 and random2
  // taken, it writes random3.kmf.
  for (int n = 1;; ++n) {
    const std::string name = "random" + std::to_string(n) + ".kmf";
    // Any entry of that name takes the number: a folder or a dangling link as much as a map.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(maps / name, ec))) {
      WriteMapFile((maps / name).string(), CurrentLevel);
      return name;
    }
  }
}

void ResetLevelState() {
  // Every byte is zeroed, including Title and the padding fields.
  std::memset(&CurrentLevel, 0, sizeof CurrentLevel);
  std::memset(&DefaultLevel, 0, sizeof DefaultLevel);
  std::memset(CampaignLevels, 0, sizeof CampaignLevels);
  LevelNumber = 0;
}

void DumpLevel(JsonOut& out) {
  const TLevel& l = CurrentLevel;
  Fields{out}.Object("Level", [&](Fields& f) {
    f("Title", l.Title)("PointCount", l.PointCount)("Gravity", l.Gravity)("Wind", l.Wind)(
        "PlaceIndex", l.PlaceIndex)("PlaceKind", l.PlaceKind)("Landscape", l.Landscape)(
        "StartX", l.StartX)("StartY", l.StartY)("Background", l.Background);
  });
}

void DumpCurrentLevel(JsonOut& out) {
  const TLevel& l = CurrentLevel;
  out.BeginObject("CurrentLevel");
  Fields{out}("Gravity", l.Gravity)("GroundColor", l.GroundColor)("GroundRed", l.GroundRed)(
      "GroundGreen", l.GroundGreen)("GroundBlue", l.GroundBlue)("Title", l.Title)(
      "Background", l.Background)("FogRed", l.FogRed)("FogGreen", l.FogGreen)("FogBlue", l.FogBlue)(
      "FogColor", l.FogColor)("BackgroundSpeed", l.BackgroundSpeed)("AltMode", l.AltMode)(
      "PlaceIndex", l.PlaceIndex)("PlaceKind", l.PlaceKind)("StartFuel", l.StartFuel)(
      "PointCount", l.PointCount)("Landscape", l.Landscape);
  // All 320 points are written, not only the first PointCount of them.
  out.BeginArray("Points");
  for (const TLevelPoint& p : l.Points) {
    out.BeginArrayValue();
    out.RawInt(p.X);
    out.RawInt(p.Y);
    out.EndArray();
  }
  out.EndArray();
  Fields{out}("StartX", l.StartX)("StartY", l.StartY)("StartSpeedX", l.StartSpeedX)(
      "StartSpeedY", l.StartSpeedY)("SkyRed", l.SkyRed)("SkyGreen", l.SkyGreen)(
      "SkyBlue", l.SkyBlue)("SunX", l.SunX)("SunY", l.SunY)("SunScale", l.SunScale)(
      "Wind", l.Wind)("Temperature", l.Temperature);
  out.EndObject();
}
