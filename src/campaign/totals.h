// The campaign's running totals (money earned, landings, crashes, fuel burned, time flown), kept in a small file beside each save game.
#pragma once
#include <cstdint>
#include <filesystem>

class JsonOut;
struct TSaveRecord;

struct TCampaignTotals {
  bool Known;            // counted since a new campaign; false after loading a save game without them
  int64_t MoneyEarned;   // flight earnings paid out at the end of each level
  int32_t Landings;      // touchdowns that held, on any landing place
  int32_t Crashes;       // flights that ended in an explosion
  double FuelBurned;     // kg: every drop of the tank's level within a flight
  int64_t TicksFlown;    // ticks with the craft in play (flying, resting on a place, overheated)
};
extern TCampaignTotals CampaignTotals;

// A new campaign: known and zero.
void StartCampaignTotals();
// The flight screen's tick in a campaign: the flight's own tick, with the totals kept from what
// it did. Quick and custom games are not counted.
void CampaignFlightTick();
// The earnings of a completed campaign level, paid out.
void CountLevelEarnings(int32_t earnings);

// The totals' file beside a save game: its path (the save game's path + ".totals", which the
// selector does not list), written for the record just saved, and read for the record just
// loaded. A missing, short, damaged or foreign file (one written for another record) leaves the
// totals unknown. Writing throws IOError.
std::filesystem::path TotalsPathOf(const std::filesystem::path& savePath);
void WriteTotalsBeside(const std::filesystem::path& savePath, const TSaveRecord& record);
void ReadTotalsBeside(const std::filesystem::path& savePath, const TSaveRecord& record);

void ResetCampaignTotals();
void DumpCampaignTotals(JsonOut& out);
