// The level record shared by map files, the campaign file and the editor, and its file operations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "platform/shortstring.h"
#include "platform/types.h"

#pragma pack(push, 1)
struct TLevelPoint {
  int32_t X;
  int32_t Y;
};

constexpr int kMaxPoints = 320;

struct TLevel {
  float Gravity;
  TColor32 GroundColor;
  uint8_t GroundRed, GroundGreen, GroundBlue;
  TShortString<12> Title;
  uint8_t Background;
  uint8_t FogRed, FogGreen, FogBlue;
  TColor32 FogColor;
  float BackgroundSpeed;
  uint8_t AltMode;
  uint8_t Pad37[3];
  int32_t PlaceIndex[5];
  uint8_t PlaceKind[5];
  uint8_t Pad65[3];
  float StartFuel;
  int32_t PointCount;
  uint8_t Landscape;
  uint8_t Pad77[3];
  TLevelPoint Points[kMaxPoints];
  float StartX, StartY;
  float StartSpeedX, StartSpeedY;
  uint8_t SkyRed, SkyGreen, SkyBlue;
  uint8_t Pad2659;
  float SunX, SunY;
  float SunScale;
  float Wind;
  int32_t Temperature;
};
#pragma pack(pop)

static_assert(sizeof(TLevel) == 2680);
static_assert(offsetof(TLevel, GroundColor) == 4);
static_assert(offsetof(TLevel, GroundRed) == 8);
static_assert(offsetof(TLevel, Title) == 11);
static_assert(offsetof(TLevel, Background) == 24);
static_assert(offsetof(TLevel, FogRed) == 25);
static_assert(offsetof(TLevel, FogColor) == 28);
static_assert(offsetof(TLevel, BackgroundSpeed) == 32);
static_assert(offsetof(TLevel, AltMode) == 36);
static_assert(offsetof(TLevel, PlaceIndex) == 40);
static_assert(offsetof(TLevel, PlaceKind) == 60);
static_assert(offsetof(TLevel, StartFuel) == 68);
static_assert(offsetof(TLevel, PointCount) == 72);
static_assert(offsetof(TLevel, Landscape) == 76);
static_assert(offsetof(TLevel, Points) == 80);
static_assert(offsetof(TLevel, StartX) == 2640);
static_assert(offsetof(TLevel, StartY) == 2644);
static_assert(offsetof(TLevel, StartSpeedX) == 2648);
static_assert(offsetof(TLevel, StartSpeedY) == 2652);
static_assert(offsetof(TLevel, SkyRed) == 2656);
static_assert(offsetof(TLevel, SunX) == 2660);
static_assert(offsetof(TLevel, SunY) == 2664);
static_assert(offsetof(TLevel, SunScale) == 2668);
static_assert(offsetof(TLevel, Wind) == 2672);
static_assert(offsetof(TLevel, Temperature) == 2676);

extern TLevel CurrentLevel;
extern TLevel DefaultLevel;
extern TLevel CampaignLevels[14];
// The campaign level being played, 0..13 (in a custom game, the maps flown so far).
extern uint8_t LevelNumber;

// Packs three component bytes into an opaque colour.
constexpr TColor32 PackColor(uint8_t red, uint8_t green, uint8_t blue) {
  return 0xFF000000u + blue * 0x10000u + green * 0x100u + red;
}

// Fills DefaultLevel (start-up; draws from the random generator).
void InitDefaultLevel();
// Reads record 0 of a map file into Level; a missing file gives a copy of CurrentLevel.
// Throws IOError when the file is unreadable or shorter than one record, or when its entry is
// a link to nothing or a link loop (Level unchanged).
void LoadMapFile(const std::string& fileName, TLevel& level);
// Reads campaign record Index (mod 256) from "campaign.cpm" in the data folder. Throws IOError
// when the file is missing (14 empty levels are no campaign), unreadable or too short.
void ReadCampaignLevel(int index, TLevel& level);
// Writes Level as the one record of a map file. Throws IOError on failure.
void WriteMapFile(const std::string& fileName, const TLevel& level);
// The quick game's F2 save: "maps/randomN.kmf" with the smallest free N. Returns the name.
std::string SaveRandomLevel();

// Terrain point count clamped to what the arrays hold (2..320) for any stored value.
int UsablePointCount(const TLevel& level);
// Point index clamped into 0..319.
inline int ClampPointIndex(int64_t i) { return i < 0 ? 0 : i >= kMaxPoints ? kMaxPoints - 1 : static_cast<int>(i); }

void ResetLevelState();
// The current level's fields in the state dump: a few under "Level", the whole record (every
// field, the points as [X, Y] pairs) under "CurrentLevel".
void DumpLevel(class JsonOut& out);
void DumpCurrentLevel(class JsonOut& out);
