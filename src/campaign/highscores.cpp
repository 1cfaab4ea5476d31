// The highscore table of quick games: the score formula, "scores.dat", and the highscore screen.
#include "campaign/highscores.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "flight/assets.h"
#include "flight/craft.h"
#include "flight/replay.h"
#include "flight/values.h"
#include "level/level.h"
#include "menus/mainmenu.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/ioerror.h"
#include "platform/rng.h"
#include "shell/fields.h"
#include "shell/helpers.h"
#include "shell/screens.h"
#include "shell/shell.h"

int32_t LastScore;
int32_t HighscoreScores[6];
std::string HighscoreNames[6];
TFlame HighscoreFlames[256];

namespace {

constexpr int kTableSize = 5;
constexpr std::size_t kRecordSize = 16;
constexpr int kNameMax = 10;
constexpr TColor32 kTableColor = 0xFF00DDFFu;

// One "scores.dat" entry: string[10] name, one padding byte, little-endian Int32 score.
struct TScoreRecord {
  uint8_t Bytes[kRecordSize];
};
static_assert(sizeof(TScoreRecord) == kRecordSize);

std::string RecordName(const TScoreRecord& r) {
  const int length = r.Bytes[0] > kNameMax ? kNameMax : r.Bytes[0];
  return std::string(reinterpret_cast<const char*>(r.Bytes + 1), static_cast<std::size_t>(length));
}

int32_t RecordScore(const TScoreRecord& r) {
  const uint32_t v = static_cast<uint32_t>(r.Bytes[12]) | static_cast<uint32_t>(r.Bytes[13]) << 8 |
                     static_cast<uint32_t>(r.Bytes[14]) << 16 |
                     static_cast<uint32_t>(r.Bytes[15]) << 24;
  return static_cast<int32_t>(v);
}

// Name bytes beyond the length and the padding byte are written as zero.
TScoreRecord MakeRecord(const std::string& name, int32_t score) {
  TScoreRecord r{};
  const std::size_t length = name.size() > kNameMax ? kNameMax : name.size();
  r.Bytes[0] = static_cast<uint8_t>(length);
  std::memcpy(r.Bytes + 1, name.data(), length);
  const uint32_t v = static_cast<uint32_t>(score);
  for (int i = 0; i < 4; ++i) r.Bytes[12 + i] = static_cast<uint8_t>(v >> (8 * i));
  return r;
}

std::string CutName(const std::string& name) {
  return name.size() > kNameMax ? name.substr(0, kNameMax) : name;
}

void InitHighscoreFlames() {
  for (TFlame& f : HighscoreFlames) {
    f.X = static_cast<float>(Random(512));
    f.Y = static_cast<float>(Random(64) + 399);
    f.VX = 0.0f;
    f.VY = static_cast<float>(Random(2) + 3);
    f.Pattern = static_cast<uint32_t>(Random(16));
    f.Angle = static_cast<uint8_t>(Random(256));
    f.Scale = Random(64) + 224;
  }
}

std::filesystem::path TablePath() { return InProgramFolder("scores.dat"); }

// The replay kept for row I (0 to 4) of the table.
std::filesystem::path RowReplayPath(int i) {
  return ReplayFolder() / ("score" + std::to_string(i + 1) + ".krp");
}

// The rows' replays follow the table: the rows below Row move down one (the last one drops out)
// and Row gets the flight just ended, labelled with its name and score, so that a replay that
// does not match its row (a crash between the table and its replays) is never shown as it.
void KeepRowReplays(int row, const std::string& name, int32_t score) {
  MakeWritableFolder(ReplayFolder());
  std::error_code ec;
  for (int i = kTableSize - 1; i > row; --i) {
    if (std::filesystem::exists(std::filesystem::symlink_status(RowReplayPath(i - 1), ec)))
      std::filesystem::rename(RowReplayPath(i - 1), RowReplayPath(i), ec);
    else
      std::filesystem::remove(RowReplayPath(i), ec);
    if (ec) throw IOError(IOErrorText(RowReplayPath(i).filename().string(), ec.message()));
  }
  std::size_t size;
  uint8_t* file = LastReplay(size);
  if (!file) {
    std::filesystem::remove(RowReplayPath(row), ec);
    return;
  }
  LabelReplayFile(file, size, name, score);
  WriteRecords(RowReplayPath(row), size, file, 1);
}

// Reads the table, places the new entry below every entry with an equal or better score and
// writes the table back, all under the table's lock, so that two copies of the game finishing at
// once both keep their entries. The table in memory changes only once the file holds it; an I/O
// error leaves both as they were. The rows' replays move with them.
void EnterIntoTable(int32_t score, const std::string& playerName) {
  const std::filesystem::path path = TablePath();
  const FileLock lock(path);
  if (!FileExists(path)) {
    TScoreRecord fresh[kTableSize];
    for (TScoreRecord& r : fresh) r = MakeRecord("noname", 0);
    WriteRecords(path, kRecordSize, fresh, kTableSize);
  }

  TScoreRecord stored[kTableSize];
  ReadRecords(path, kRecordSize, kTableSize, stored);

  int32_t scores[6];
  std::string names[6];
  for (int i = 0; i < kTableSize; ++i) {
    scores[i] = RecordScore(stored[i]);
    names[i] = RecordName(stored[i]);
  }
  scores[5] = score;
  names[5] = CutName(playerName);
  int row = 5;
  for (int n = 5; n >= 1; --n) {
    if (scores[n - 1] < scores[n]) {
      std::swap(scores[n - 1], scores[n]);
      std::swap(names[n - 1], names[n]);
      if (row == n) row = n - 1;
    }
  }

  TScoreRecord updated[kTableSize];
  for (int i = 0; i < kTableSize; ++i) updated[i] = MakeRecord(names[i], scores[i]);
  WriteRecords(path, kRecordSize, updated, kTableSize);

  if (row < kTableSize && ReplayFilesKept()) {
    // The table is kept whatever becomes of the replays.
    try {
      KeepRowReplays(row, names[row], scores[row]);
    } catch (const IOError& e) {
      ShowErrorBox(std::string("The replay of this score cannot be kept.\n") + e.what());
    }
  }

  for (int i = 0; i < 6; ++i) {
    HighscoreScores[i] = scores[i];
    HighscoreNames[i] = names[i];
  }
}

}  // namespace

int32_t QuickGameScore() {
  int placesUsed = 0;
  for (uint8_t used : Craft.PlaceUsed)
    if (used) ++placesUsed;
  const double score = 710.0 * CurrentLevel.PointCount + 20000.0 * CurrentLevel.Gravity +
                       15000.0 * CurrentLevel.Wind + 1000.0 * placesUsed -
                       100.0 * Craft.CoolingAggregates - 1000.0 * Craft.Hull -
                       (Craft.HeatExchanger ? 2000.0 : 0.0) - (Craft.Placedetector ? 500.0 : 0.0) -
                       250.0 * Craft.ShockAbsorbers - 1000.0 * Craft.Propulsion -
                       400.0 * (static_cast<double>(Attempts) - 1.0);
  return RoundEven(score);
}

void EnterHighscore(int32_t score) {
  // The quick game is over; its last flight is the one the score belongs to.
  ReplayFlightEnded(endLeft);
  LastScore = score;
  for (uint8_t& used : Craft.PlaceUsed) used = 0;
  FlightState = flightFlying;
  ReleaseFlightAssets();
  EnterMainMenu();
  InitHighscoreFlames();

  try {
    // The score is the pilot's: the autopilot's flights enter the table, and label their
    // replays, under its own name.
    EnterIntoTable(LastScore, ReplayPilotName());
  } catch (const IOError& e) {
    // The entry is abandoned; the main menu is ready, so the player lands there instead of on a
    // table that could not be read or kept.
    ShowErrorBox(e.what());
    SwitchScreen(modeMainMenu);
    return;
  }

  DisarmMenu();
  SwitchScreen(modeHighscores);
}

void HighscoreTick() {
  StopFlightSounds(true);
  UpdateInput();
  if (MenuArmed && AnyKeyDown()) SwitchScreen(modeMainMenu);
  MenuTick = static_cast<uint8_t>(MenuTick + 1);
  if (MenuTick > 30) MenuArmed = true;

  for (TPoint& star : StarField) {
    star.Y -= Random(3);
    if (star.Y < 0) star.Y = Random(64) + 384;
    star.X += Random(3) - 1;
  }

  const bool nextPattern = MenuTick % 4 == 0;
  for (TFlame& f : HighscoreFlames) {
    f.X += f.VX;
    f.Y -= f.VY;
    f.Angle = static_cast<uint8_t>(f.Angle + 1);
    if (nextPattern) ++f.Pattern;
    if (f.Pattern > 15) {
      f.X = static_cast<float>(Random(512));
      f.Y = static_cast<float>(Random(16) + 399);
      f.VX = 0.0f;
      f.VY = static_cast<float>(Random(2) + 1);
      f.Pattern = static_cast<uint32_t>(Random(8));
      f.Angle = static_cast<uint8_t>(Random(256));
      f.Scale = 2 * Random(64) + 448;
    }
  }
}

void DrawHighscores() {
  Screen.Clear(0xFF000000u);
  Screen.BeginScene();
  DrawStars(0xFF00DFFFu, fxOpaque);
  TextOutFx(Screen, RoinkFont, "HIGHSCORES", 255 - TextWidth(RoinkFont, "HIGHSCORES") / 2, 30,
            kTableColor, fxAdd);
  for (int i = 0; i < kTableSize; ++i) {
    TextOutFx(Screen, RoinkFont, HighscoreNames[i], 128, 64 + 30 * i, kTableColor, fxAdd);
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, HighscoreScores[i]).ptr;
    const std::string_view score(digits, static_cast<std::size_t>(end - digits));
    TextOutFx(Screen, RoinkFont, score, 384 - TextWidth(RoinkFont, score), 64 + 30 * i,
              kTableColor, fxAdd);
  }
  for (const TFlame& f : HighscoreFlames) {
    Screen.DrawImageRotated(Menu.ImgFlame, RoundEven(f.X), RoundEven(f.Y), f.Angle, f.Scale,
                            static_cast<int>(f.Pattern & 0xFF), fxAdd);
  }
  Screen.EndScene();
  Screen.Present();
}

void HighscoresLeave(int32_t) { DisarmMenu(); }

void ResetHighscores() {
  LastScore = 0;
  for (int32_t& s : HighscoreScores) s = 0;
  for (std::string& n : HighscoreNames) n.clear();
  for (TFlame& f : HighscoreFlames) f = TFlame{};
}

void DumpHighscores(JsonOut& out) {
  // The table as shown: the five entries, not the incoming one at index 5.
  Fields{out}("LastScore", LastScore)("HighscoreScores", HighscoreScores, kTableSize)(
      "HighscoreNames", HighscoreNames, kTableSize);
}


bool LoadBestScoreReplay() {
  try {
    TScoreRecord stored[kTableSize];
    if (!FileExists(TablePath())) return false;
    ReadRecords(TablePath(), kRecordSize, kTableSize, stored);
    std::string why;
    if (!LoadReplayFile(RowReplayPath(0), why)) return false;
    const TReplayHeader& h = LoadedReplay();
    return h.Score == RecordScore(stored[0]) && h.PlayerName.Str() == RecordName(stored[0]);
  } catch (const IOError&) {
    return false;
  }
}
