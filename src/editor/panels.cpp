// The editor's panel: button rectangles, the page table with its texts, the value and page buttons.
#include "editor/panels.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "editor/editor.h"
#include "flight/hud.h"
#include "flight/start.h"
#include "level/level.h"
#include "shell/helpers.h"
#include "shell/menu.h"

namespace {

// Rectangles of the buttons (left, top, width, height), in button order.
constexpr int32_t kButtonRects[kEditorButtons][4] = {
    {105, 18, 15, 10}, {105, 29, 15, 10},  {105, 56, 15, 10}, {105, 67, 15, 10},
    {105, 94, 15, 10}, {105, 105, 15, 10}, {136, 18, 15, 10}, {136, 29, 15, 10},
    {403, 30, 75, 18}, {403, 76, 75, 18},  {282, 15, 75, 15},
};

const char* const kKindNames[5] = {"+500 Fuel", "+1000 Fuel", "+2500 Fuel", "+5000 Fuel",
                                   "level complete"};

// The longest text a line can hold ("XY:" and two 32-bit numbers) fits without allocating.
constexpr std::size_t kLineRoom = 48;
// A held page button turns a page every 10 ticks once it repeats.
constexpr int kPageTicks = 10;

// The three component bytes of a colour and its packed form (none for the sky, which is packed
// when it is drawn).
struct ColourGroup {
  uint8_t TLevel::*Parts[3];
  TColor32 TLevel::*Packed;
};
constexpr ColourGroup kGroundColour = {
    {&TLevel::GroundRed, &TLevel::GroundGreen, &TLevel::GroundBlue}, &TLevel::GroundColor};
constexpr ColourGroup kFogColour = {{&TLevel::FogRed, &TLevel::FogGreen, &TLevel::FogBlue},
                                    &TLevel::FogColor};
constexpr ColourGroup kSkyColour = {{&TLevel::SkyRed, &TLevel::SkyGreen, &TLevel::SkyBlue},
                                    nullptr};
const char* const kComponentNames[3] = {"Red: ", "Green: ", "Blue: "};

enum class LineKind : uint8_t {
  none,
  label,            // a fixed text
  colour,           // one component byte of a colour, wrapping
  placeNumber,      // the landing place shown
  placeKind,        // its kind
  background,       // off / fog, toggled
  pointCount,       // 32..320
  backgroundSpeed,  // 0.01..0.99 by hundredths
  real,             // an unbounded real: Prefix, Round(value x Mul / Div), Suffix
  landscape,        // ground texture 0..12, wrapping
  temperature,      // 0..100000
  startPosition,    // set by clicking in the view
};

// One value line: what it shows and changes, and how often its held up and down buttons repeat
// (every Rate ticks; 0 never acts).
struct LineDef {
  LineKind Kind = LineKind::none;
  uint8_t UpRate = 0, DownRate = 0;
  const ColourGroup* Colours = nullptr;
  // The real's place in the level record, as a byte offset: a pointer to member would do, but
  // one clang constant-folds a pointer to the record's first field (Gravity) into the null one.
  std::size_t RealAt = 0;
  double Step = 0, Mul = 1, Div = 1;
  const char* Prefix = "";
  const char* Suffix = "";
  const char* PreviousPrefix = nullptr;  // the prefix the previous-page button shows instead
};

struct PageDef {
  const char* Title;
  const char* PreviousTitle;  // the title the previous-page button shows instead
  LineDef Lines[3];
};

LineDef Colour(const ColourGroup& group) {
  LineDef d;
  d.Kind = LineKind::colour;
  d.UpRate = d.DownRate = 2;
  d.Colours = &group;
  return d;
}

LineDef Real(std::size_t field, double step, const char* prefix, double mul, double div,
             const char* suffix, uint8_t upRate, uint8_t downRate) {
  LineDef d;
  d.Kind = LineKind::real;
  d.UpRate = upRate;
  d.DownRate = downRate;
  d.RealAt = field;
  d.Step = step;
  d.Mul = mul;
  d.Div = div;
  d.Prefix = prefix;
  d.Suffix = suffix;
  return d;
}

LineDef Plain(LineKind kind, uint8_t rate, const char* text = "") {
  LineDef d;
  d.Kind = kind;
  d.UpRate = d.DownRate = rate;
  d.Prefix = text;
  return d;
}

LineDef WithPreviousPrefix(LineDef d, const char* prefix) {
  d.PreviousPrefix = prefix;
  return d;
}

const PageDef kPages[kEditorPages] = {
    {"Groundcolor", nullptr, {Colour(kGroundColour), Colour(kGroundColour), Colour(kGroundColour)}},
    {"Fogcolor", nullptr, {Colour(kFogColour), Colour(kFogColour), Colour(kFogColour)}},
    {"Landplaces",
     nullptr,
     {Plain(LineKind::placeNumber, 10), Plain(LineKind::placeKind, 10),
      Plain(LineKind::label, 0, "---------------")}},
    {"Options",
     nullptr,
     {WithPreviousPrefix(Real(offsetof(TLevel, Gravity), 0.001, "G-Force:", 1000, 1, "", 10, 10),
                         "G-Force: "),
      Plain(LineKind::background, 10),
      Real(offsetof(TLevel, StartFuel), 1000, "Fuel:", 1, 1000, "K", 2, 5)}},
    {"Options 2",
     nullptr,
     {Plain(LineKind::pointCount, 2), Plain(LineKind::backgroundSpeed, 2),
      Real(offsetof(TLevel, Wind), 0.01, "Wind: ", 100, 1, "", 2, 2)}},
    {"Startsettings",
     "Startvalues",
     {Plain(LineKind::startPosition, 0), Real(offsetof(TLevel, StartSpeedX), 0.1, "Speed_X: ", 1, 1, "", 2, 2),
      Real(offsetof(TLevel, StartSpeedY), 0.1, "Speed_Y: ", 1, 1, "", 2, 2)}},
    {"Skycolor", nullptr, {Colour(kSkyColour), Colour(kSkyColour), Colour(kSkyColour)}},
    {"Terrain",
     nullptr,
     {Plain(LineKind::landscape, 10), Real(offsetof(TLevel, SunX), 1, "Sun X:", 1, 1, "", 1, 1),
      Real(offsetof(TLevel, SunY), 1, "Sun Y:", 1, 1, "", 1, 1)}},
    {"Terrain 2",
     nullptr,
     {Plain(LineKind::temperature, 1), Plain(LineKind::label, 0, "Sunscale:"),
      Real(offsetof(TLevel, SunScale), 0.01, "", 100, 1, "%", 1, 1)}},
};

void SetLineText(int line, std::string_view text) { Editor.Lines[line].assign(text); }

// Prefix, a whole number and Suffix, formatted in place (the lines' room is reserved on entry).
void SetLine(int line, const char* prefix, int64_t value, const char* suffix = "") {
  char text[kLineRoom];
  const int n = std::snprintf(text, sizeof text, "%s%lld%s", prefix, static_cast<long long>(value),
                              suffix);
  SetLineText(line, std::string_view(text, static_cast<std::size_t>(std::clamp(n, 0, int{kLineRoom} - 1))));
}

float RealOf(const TLevel& level, std::size_t at) {
  float v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(&level) + at, sizeof v);
  return v;
}
void SetRealOf(TLevel& level, std::size_t at, float v) {
  std::memcpy(reinterpret_cast<unsigned char*>(&level) + at, &v, sizeof v);
}

// Round(V x Mul / Div), worked out in double as the texts always were; NaN shows 0.
int64_t Shown(float v, double mul, double div) { return HudRound(static_cast<double>(v) * mul / div); }

bool PlaceNumberValid() { return Editor.PlaceNumber >= 0 && Editor.PlaceNumber <= 4; }

const std::string& ShownKindName() {
  return PlaceNumberValid() ? KindName(CurrentLevel.PlaceKind[Editor.PlaceNumber])
                            : Editor.PlaceKindNames[5];
}

// Line LINE's text, as the page buttons show it (PAGED, turned in DIRECTION) or as its value
// buttons write it; the two differ in a few texts.
void WriteLine(int line, const LineDef& d, bool paged, int direction) {
  const TLevel& L = CurrentLevel;
  const bool previous = paged && direction == stepPrevious;
  switch (d.Kind) {
    case LineKind::none:
      break;
    case LineKind::label:
      SetLineText(line, d.Prefix);
      break;
    case LineKind::colour:
      SetLine(line, kComponentNames[line], L.*(d.Colours->Parts[line]));
      break;
    case LineKind::placeNumber:
      SetLine(line, "Number: ", Editor.PlaceNumber);
      break;
    case LineKind::placeKind:
      SetLineText(line, ShownKindName());
      break;
    case LineKind::background:
      // Any other value (from a map file) leaves the line as it was.
      if (L.Background == 0) SetLineText(line, "BG: off");
      if (L.Background == 1) SetLineText(line, previous ? "BG: Fog" : "BG: on");
      if (L.Background == 2 && paged) SetLineText(line, "BG: Mountains");
      break;
    case LineKind::pointCount:
      SetLine(line, "LV-Size:", L.PointCount);
      break;
    case LineKind::backgroundSpeed:
      SetLine(line, paged ? "BGspeed: " : "BGSPEED:", Shown(L.BackgroundSpeed, 100, 1), "%");
      break;
    case LineKind::real:
      SetLine(line, previous && d.PreviousPrefix ? d.PreviousPrefix : d.Prefix,
              Shown(RealOf(L, d.RealAt), d.Mul, d.Div), d.Suffix);
      break;
    case LineKind::landscape:
      SetLine(line, "Ground: ", L.Landscape);
      break;
    case LineKind::temperature:
      if (paged)
        SetLine(line, "Temp: ", L.Temperature);
      else
        SetLine(line, "temp: ", L.Temperature, "K");
      break;
    case LineKind::startPosition:
      ShowStartPosition();
      break;
  }
}

// A real stepped as the game always did: the step added in double, the sum stored as float.
float Stepped(float v, double step) { return static_cast<float>(static_cast<double>(v) + step); }

// One step of a number that runs round 0..Last: up past Last gives 0, down below 0 gives Last.
// Each direction tests only its own end, so a value beyond the other end (a damaged map's)
// walks back one step at a time.
int32_t StepAround(int32_t v, int dir, int32_t last) {
  const int64_t next = int64_t{v} + dir;
  if (dir > 0 && next > last) return 0;
  if (dir < 0 && next < 0) return last;
  return static_cast<int32_t>(next);
}

// A stored value brought one step toward Dir and into Lo..Hi (a damaged map's value comes into
// range at the first press).
int32_t SteppedWithin(int32_t v, int dir, int32_t lo, int32_t hi) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + dir, lo, hi));
}

// Changes the value of line LINE by one step in DIR.
void StepValue(const LineDef& d, int line, int dir) {
  TLevel& L = CurrentLevel;
  switch (d.Kind) {
    case LineKind::none:
    case LineKind::label:
    case LineKind::startPosition:
      break;
    case LineKind::colour: {
      const ColourGroup& c = *d.Colours;
      L.*(c.Parts[line]) = static_cast<uint8_t>(L.*(c.Parts[line]) + dir);
      if (c.Packed) L.*(c.Packed) = PackColor(L.*(c.Parts[0]), L.*(c.Parts[1]), L.*(c.Parts[2]));
      break;
    }
    case LineKind::placeNumber:
      Editor.PlaceNumber = StepAround(Editor.PlaceNumber, dir, 4);
      break;
    case LineKind::placeKind:
      // Compared signed: the default level's 255 counts as -1.
      if (PlaceNumberValid()) {
        uint8_t& kind = L.PlaceKind[Editor.PlaceNumber];
        kind = static_cast<uint8_t>(StepAround(static_cast<int8_t>(kind), dir, 4));
      }
      break;
    case LineKind::background: {
      // Compared unsigned: 0 - 1 wraps above 250 and toggles to 1; a stored 2 goes to 0 or 1.
      uint8_t b = static_cast<uint8_t>(L.Background + dir);
      if (dir > 0 && b > 1) b = 0;
      if (dir < 0 && b > 250) b = 1;
      L.Background = b;
      break;
    }
    case LineKind::pointCount:
      L.PointCount = SteppedWithin(L.PointCount, dir, 32, kMaxPoints);
      break;
    case LineKind::backgroundSpeed: {
      const double v = L.BackgroundSpeed;
      if (dir > 0 && v < 0.99) L.BackgroundSpeed = Stepped(L.BackgroundSpeed, 0.01);
      if (dir < 0 && v > 0.01) L.BackgroundSpeed = Stepped(L.BackgroundSpeed, -0.01);
      break;
    }
    case LineKind::real:
      SetRealOf(L, d.RealAt, Stepped(RealOf(L, d.RealAt), dir * d.Step));
      break;
    case LineKind::landscape:
      // There are textures 0..12; a number beyond them (a damaged map) comes back at the end
      // each button leads to.
      L.Landscape = static_cast<uint8_t>(L.Landscape > 12 ? (dir > 0 ? 0 : 12)
                                                          : StepAround(L.Landscape, dir, 12));
      LoadLandscapeImage();
      break;
    case LineKind::temperature:
      L.Temperature = SteppedWithin(L.Temperature, dir, 0, 100000);
      break;
  }
}

// One press, one step: whether the held button acts in this tick; its hold counter then counts
// the tick, repeating every Rate ticks.
bool ButtonActs(int rate) {
  const bool acts = HoldActs(Editor.ButtonHeld);
  CountHold(Editor.ButtonHeld, true, rate);
  return acts;
}

void TurnPage(int direction) {
  if (ButtonActs(kPageTicks)) {
    Editor.Page += direction;
    if (Editor.Page > kEditorPages - 1) Editor.Page = 0;
    if (Editor.Page < 0) Editor.Page = kEditorPages - 1;
    TraceStep("page", Editor.Page);
  }
  // The texts are rebuilt on every tick the button is held, whether or not the page turned.
  ShowPage(direction);
}

bool PageValid() { return Editor.Page >= 0 && Editor.Page < kEditorPages; }

}  // namespace

void SetUpPanel() {
  for (int k = 0; k < 5; ++k) Editor.PlaceKindNames[k] = kKindNames[k];
  Editor.PlaceKindNames[5].clear();
  for (int b = 0; b < kEditorButtons; ++b) {
    TMenuItem& item = Editor.Buttons[b];
    item.Left = kButtonRects[b][0];
    item.Top = kButtonRects[b][1];
    item.Width = kButtonRects[b][2];
    item.Height = kButtonRects[b][3];
  }
  for (std::string& line : Editor.Lines) line.reserve(kLineRoom);
}

const std::string& KindName(uint8_t kind) {
  return Editor.PlaceKindNames[kind <= 4 ? kind : 5];
}

void PanelButton(int button) {
  if (button == buttonNextPage || button == buttonPreviousPage) {
    TurnPage(button == buttonNextPage ? stepNext : stepPrevious);
    return;
  }
  if (button < buttonLine1Up || button > buttonLine3Down || !PageValid()) return;
  const int line = button / 2;
  const int dir = button % 2 == 0 ? +1 : -1;
  const PageDef& page = kPages[Editor.Page];
  const LineDef& d = page.Lines[line];
  const uint8_t rate = dir > 0 ? d.UpRate : d.DownRate;
  if (rate == 0 || !ButtonActs(rate)) return;
  StepValue(d, line, dir);
  WriteLine(line, d, false, 0);
  // The place shown changed: so did the kind beside it.
  if (d.Kind == LineKind::placeNumber) WriteLine(1, page.Lines[1], false, 0);
}

void ShowPage(int direction) {
  Editor.PlaceMode = Editor.Page == pageLandplaces;
  if (!PageValid()) return;
  const PageDef& page = kPages[Editor.Page];
  SetLineText(3, direction == stepPrevious && page.PreviousTitle ? page.PreviousTitle : page.Title);
  for (int line = 0; line < 3; ++line) WriteLine(line, page.Lines[line], true, direction);
}

void ShowStartPosition() {
  char text[kLineRoom];
  const int n = std::snprintf(text, sizeof text, "XY:%lld %lld",
                              static_cast<long long>(HudRound(CurrentLevel.StartX)),
                              static_cast<long long>(HudRound(CurrentLevel.StartY)));
  SetLineText(0, std::string_view(text, static_cast<std::size_t>(std::clamp(n, 0, int{kLineRoom} - 1))));
}
