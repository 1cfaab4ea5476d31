// The start of a flight: random landscapes, the flight start and the ways into flight.
#pragma once
#include <cstdint>
#include <string>
#include "level/level.h"

// Builds a random CurrentLevel, equips the craft for a quick game and starts the flight.
void GenerateRandomLevel();
// Makes every group of landing places whose flats share points (Places are their PlaceIndex
// values, each at least 2) one flat at the height of the group's left end.
void FlattenOverlappingPlaces(TLevel& level, const int32_t (&places)[5]);
void StartFlight();
// Loads "landscape" + Landscape (format 21); a failure ends the application.
void LoadLandscapeImage();
void StartCampaignLevel(int n);
// QUICK GAME: the flight images, a random level, the stars; then the flight screen.
void StartQuickGame();
// The same without the change of screen (the headless runner's entry into a quick game).
void PrepareQuickGame();
// The custom level start (file selector): map file into CurrentLevel, fuel from the shop.
void StartCustomLevel(const std::string& mapFile, float shopFuel);
// Its first part, what the map file decides: the file read into CurrentLevel and checked, the
// fuel, the places and the gravity set. Throws IOError, CurrentLevel then unchanged.
void LoadCustomLevel(const std::string& mapFile, float shopFuel);

// The shop's fuel amount (kg), which campaign and custom flights start and restart with; the
// program installs the shop's reader (none gives 0).
using ShopFuelReader = float (*)();
void SetShopFuelReader(ShopFuelReader reader);
float ShopFuelAmount();

// The weakest propulsion level whose thrust per step exceeds the weight term Gravity / 3.4 x Mass
// (the quick game adds one more level in a quarter of the games).
uint8_t MinimumPropulsion(float gravity, float mass);
// Replaces reals of a level that are NaN or infinite (a damaged map file) by the default level's.
void SanitizeLevelReals(TLevel& level);
