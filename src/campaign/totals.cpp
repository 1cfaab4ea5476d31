// The campaign's running totals, counted around the flight's tick and kept beside the save games.
#include "campaign/totals.h"

#include <cstddef>
#include <cstring>

#include "campaign/savegame.h"
#include "campaign/shop.h"
#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/values.h"
#include "platform/files.h"
#include "shell/fields.h"

TCampaignTotals CampaignTotals;

namespace {

constexpr char kMagic[8] = {'K', 'T', 'T', 'O', 'T', 'A', 'L', '1'};

// The file's layout: fixed, little-endian as the save games are.
#pragma pack(push, 1)
struct TTotalsFile {
  char Magic[8];
  uint64_t RecordHash;  // of the 140-byte save record it belongs to
  int64_t MoneyEarned;
  int32_t Landings;
  int32_t Crashes;
  double FuelBurned;
  int64_t TicksFlown;
  uint64_t Check;       // of every byte before it
};
#pragma pack(pop)
static_assert(sizeof(TTotalsFile) == 56);

// FNV-1a: enough to tell a file written for another record, or damaged, from the right one.
uint64_t Hash(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t h = 14695981039346656037ull;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

bool Counted() { return !QuickGame && !TradeMenu.CustomGame; }

bool InPlay(int32_t state) {
  return state == flightFlying || state == flightLanded || state == flightOverheated;
}

}  // namespace

void StartCampaignTotals() { CampaignTotals = TCampaignTotals{true, 0, 0, 0, 0.0, 0}; }

void CampaignFlightTick() {
  if (!Counted()) {
    FlightTick();
    return;
  }
  const int32_t state = FlightState;
  const bool landed = Craft.Landed != 0;
  const float fuel = Craft.Fuel;
  const int32_t attempt = Attempts;
  FlightTick();
  TCampaignTotals& t = CampaignTotals;
  if (InPlay(state)) t.TicksFlown += 1;
  // A new start refills the tank from the shop's amount: that is no burning, nor the tick's
  // landing or crash.
  if (Attempts != attempt) return;
  if (!landed && Craft.Landed != 0) t.Landings += 1;
  if (state != flightDestroyed && FlightState == flightDestroyed) t.Crashes += 1;
  if (Craft.Fuel < fuel) t.FuelBurned += static_cast<double>(fuel - Craft.Fuel);
}

void CountLevelEarnings(int32_t earnings) {
  if (Counted()) CampaignTotals.MoneyEarned += earnings;
}

std::filesystem::path TotalsPathOf(const std::filesystem::path& savePath) {
  std::filesystem::path p = savePath;
  p += ".totals";
  return p;
}

void WriteTotalsBeside(const std::filesystem::path& savePath, const TSaveRecord& record) {
  const TCampaignTotals& t = CampaignTotals;
  TTotalsFile f{};
  std::memcpy(f.Magic, kMagic, sizeof kMagic);
  f.RecordHash = Hash(&record, sizeof record);
  // Unknown totals are written as a file that says nothing, so an older one beside the same
  // name cannot be taken for this game's.
  if (t.Known) {
    f.MoneyEarned = t.MoneyEarned;
    f.Landings = t.Landings;
    f.Crashes = t.Crashes;
    f.FuelBurned = t.FuelBurned;
    f.TicksFlown = t.TicksFlown;
  } else {
    f.Magic[7] = '0';
  }
  f.Check = Hash(&f, offsetof(TTotalsFile, Check));
  WriteRecords(TotalsPathOf(savePath), sizeof f, &f, 1);
}

void ReadTotalsBeside(const std::filesystem::path& savePath, const TSaveRecord& record) {
  CampaignTotals = TCampaignTotals{};
  const std::filesystem::path path = TotalsPathOf(savePath);
  TTotalsFile f;
  try {
    if (!EntryExists(path)) return;
    ReadRecord(path, sizeof f, 0, &f);
  } catch (const IOError&) {
    return;
  }
  if (std::memcmp(f.Magic, kMagic, sizeof kMagic) != 0) return;
  if (f.Check != Hash(&f, offsetof(TTotalsFile, Check))) return;
  if (f.RecordHash != Hash(&record, sizeof record)) return;
  if (f.MoneyEarned < 0 || f.Landings < 0 || f.Crashes < 0 || !(f.FuelBurned >= 0.0) ||
      f.FuelBurned > 1e12 || f.TicksFlown < 0)
    return;
  CampaignTotals = TCampaignTotals{true, f.MoneyEarned, f.Landings, f.Crashes, f.FuelBurned,
                                   f.TicksFlown};
}

void ResetCampaignTotals() { CampaignTotals = TCampaignTotals{}; }

void DumpCampaignTotals(JsonOut& out) {
  const TCampaignTotals& t = CampaignTotals;
  Fields{out}.Object("CampaignTotals", [&](Fields& d) {
    d("Known", t.Known)("MoneyEarned", t.MoneyEarned)("Landings", t.Landings)("Crashes",
                                                                              t.Crashes)(
        "FuelBurned", t.FuelBurned)("TicksFlown", t.TicksFlown);
  });
}
