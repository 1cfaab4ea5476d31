// Save games: the craft block and the level of the shop they were taken in, one 140-byte record a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "flight/craft.h"

#pragma pack(push, 1)
struct TSaveRecord {
  TCraftState Craft;
  uint8_t LevelNumber;
  uint8_t Padding[3];  // written as zero, ignored when read
};
#pragma pack(pop)
static_assert(sizeof(TSaveRecord) == 140);
static_assert(offsetof(TSaveRecord, Craft) == 0);
static_assert(offsetof(TSaveRecord, LevelNumber) == 136);
static_assert(offsetof(TSaveRecord, Padding) == 137);

// Applies the shop's purchases and writes the game under Name in the save folder (".ksg"
// appended unless the name ends with it exactly), and the campaign's totals beside it. Throws
// IOError; the old file stays then. False when the game was saved but its totals were not.
bool WriteSaveGame(const std::string& name);
// Loads the game saved under Name in the save folder and opens the shop of its level. A missing
// file does nothing; the totals beside it are read too (unknown when they cannot be); an
// unreadable or short one throws IOError, and a record the game cannot have written
// (SaveRecordIsPlausible) is refused with an error box naming the file: nothing
// changes in either case.
void ReadSaveGame(const std::string& name);
// Whether every value of a save record lies in the game's own ranges: the level and the
// equipment exist, the reals are finite, fuel, counts and money are what the shop can leave, and
// the mass is the shop's weight of that outfit.
bool SaveRecordIsPlausible(const TSaveRecord& record);

// The file selector's actions that belong to the campaign: fly the chosen map in a custom game,
// load the chosen save game, save under the typed name.
void PlayMapAction();
void LoadGameAction();
void SaveGameAction();
// What the selector shows beside a save game's name: the number and name of its world and the
// day and time it was saved; "" for maps and for entries that are not files.
std::string DescribeSaveGame(const std::string& folder, const std::string& name);
