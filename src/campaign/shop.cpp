// The shop: opening and closing transitions, the SHOP and INFO tabs, buying and selling, and its drawing.
#include "campaign/shop.h"

#include <algorithm>
#include <string>

#include "campaign/briefings.h"
#include "flight/craft.h"
#include "flight/start.h"
#include "level/level.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "shell/fields.h"
#include "shell/helpers.h"
#include "shell/menu.h"
#include "shell/notice.h"
#include "shell/screens.h"
#include "shell/shell.h"

// The shop's one shared state: the opening, tick, closing and drawing steps below all work on it.
// ResetShop sets it back to a value-initialised TTradeMenu.
TTradeMenu TradeMenu;

namespace {

// Keys the shop reads by scan code.
enum : int { keyI = 23, keyO = 24, keyS = 31 };

constexpr TColor32 kGreen = 0x0000FF00u;
constexpr TColor32 kDarkGreen = 0x00008800u;
// The START tab's click area, 70 by 24 at (350, 360). It encloses the "START" label that
// DrawTabLabels writes at (352, 362), and both tabs test it.
constexpr TRect kStartArea = RectLTWH(350, 360, 70, 24);

// Indexed by Propulsion and Hull. DrawShopTab shows an empty value for anything above 2 instead of
// indexing these arrays.
const char* const kPropulsionLabel[3] = {"1000000KW", "2000000KW", "3000000KW"};
const char* const kHullLabel[3] = {"Steel", "Carbon", "Titanium-Hafnium"};

// Installed by SetShopRequests and null until then. Both call sites test for null, so an
// uninstalled request does nothing.
void (*g_saveGameRequest)() = nullptr;
void (*g_chooseMapRequest)() = nullptr;

// Counts and money keep 32-bit arithmetic: they wrap past the range as they always did.
int32_t Add32(int32_t a, int32_t b) {
  // The sum is done in uint32_t, where it wraps modulo 2^32 instead of overflowing a signed int:
  // Add32(2147483647, 1) gives -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Runs on every OpenShop and assigns each entry whole, so lines never accumulate. DrawShopTab
// prints one entry line per 16 pixels.
void FillDescriptions() {
  TTradeMenu& t = TradeMenu;
  t.Descriptions[goodsFuel] = {"guess what this", "could be"};
  t.Descriptions[goodsCoolingAggregates] = {"Every additional", "Aggregate improves",
                                            "the improves the", "cooling system"};
  t.Descriptions[goodsShockAbsorbers] = {"Better shock", "absorbtion", "allows higher",
                                         "landing velocity"};
  t.Descriptions[goodsPropulsion] = {"This improves the", "acceleration of", "your kestor"};
  t.Descriptions[goodsHull] = {"A better hull", "decreases the weight", "of the kestor"};
  t.Descriptions[goodsShockcooler] = {"This allows to cool", "down the kestor's",
                                      "temperatur by 500K", "by pressing 'space'"};
  t.Descriptions[goodsPlacedetector] = {"This will help you", "find an appropriate",
                                        "landing place"};
  t.Descriptions[goodsHeatExchanger] = {"This piece of extra", "equipment will",
                                        "convert heat into", "fuel"};
}

// What the campaign offers for the level about to be flown (kGoods' OfferedFrom).
void ApplyOffersOfLevel(uint8_t level) {
  TTradeMenu& t = TradeMenu;
  // An extra is offered once the level reaches the first entry of its OfferedFrom list.
  auto offered = [level](int goods) { return level >= kGoods[goods].OfferedFrom[0]; };
  // Counts the OfferedFrom entries the level has reached, which is the highest upgrade step for
  // sale. If the entries were 2, 5 and 9, level 6 would give 2.
  auto steps = [level](int goods) {
    uint8_t n = 0;
    for (uint8_t from : kGoods[goods].OfferedFrom) n += level >= from ? 1 : 0;
    return n;
  };
  // Only campaign games come here. OpenShop gives custom games kUpgradeSteps of each upgrade and
  // every extra instead.
  t.MaxPropulsion = steps(goodsPropulsion);
  t.MaxHull = steps(goodsHull);
  t.ShockcoolerOffered = offered(goodsShockcooler);
  t.PlacedetectorOffered = offered(goodsPlacedetector);
  t.HeatExchangerOffered = offered(goodsHeatExchanger);
}

// How many of a row the outfit holds (fuel in kg), and setting it.
int32_t Held(int goods) {
  const TTradeMenu& t = TradeMenu;
  // Any row outside the eight reads as holding 0.
  switch (goods) {
    case goodsFuel: return t.Fuel;
    case goodsCoolingAggregates: return t.CoolingAggregates;
    case goodsShockAbsorbers: return t.ShockAbsorbers;
    case goodsPropulsion: return t.Propulsion;
    case goodsHull: return t.Hull;
    case goodsShockcooler: return t.Shockcooler;
    case goodsPlacedetector: return t.Placedetector;
    case goodsHeatExchanger: return t.HeatExchanger;
    default: return 0;
  }
}

void SetHeld(int goods, int32_t n) {
  TTradeMenu& t = TradeMenu;
  // Propulsion and Hull keep only the low 8 bits of the count. The extras become true for any
  // nonzero count and false for zero.
  switch (goods) {
    case goodsFuel: t.Fuel = n; break;
    case goodsCoolingAggregates: t.CoolingAggregates = n; break;
    case goodsShockAbsorbers: t.ShockAbsorbers = n; break;
    case goodsPropulsion: t.Propulsion = static_cast<uint8_t>(n); break;
    case goodsHull: t.Hull = static_cast<uint8_t>(n); break;
    case goodsShockcooler: t.Shockcooler = n != 0; break;
    case goodsPlacedetector: t.Placedetector = n != 0; break;
    case goodsHeatExchanger: t.HeatExchanger = n != 0; break;
    default: break;
  }
}

// How many of an upgrade or an extra this shop lets the outfit hold.
int32_t OfferOf(int goods) {
  const TTradeMenu& t = TradeMenu;
  // Rows that have no offer here (fuel, cooling aggregates, shock absorbers) give 0.
  switch (goods) {
    case goodsPropulsion: return t.MaxPropulsion;
    case goodsHull: return t.MaxHull;
    case goodsShockcooler: return t.ShockcoolerOffered;
    case goodsPlacedetector: return t.PlacedetectorOffered;
    case goodsHeatExchanger: return t.HeatExchangerOffered;
    default: return 0;
  }
}

// Loads one of the shop's images; false (after the error box, the device gone and the program
// ending) when it cannot be had.
bool LoadShopImage(ImageHandle& image, const std::string& key, const std::string& suffix) {
  // Code 0 is success. For any other code, the box shows the image error text followed by the
  // suffix, which is the frame digit for the monitor images.
  const int code = LoadImage(image, key, Options.MenuFormat);
  if (code == 0) return true;
  ShowErrorBox(ImageErrorText(code) + suffix);
  FailAndTerminate();
  return false;
}

bool LoadShopImages() {
  TTradeMenu& t = TradeMenu;
  // Frames 0 to 8 load first, then the three panel images, and frame 9 last. The && chain stops at
  // the first failure.
  for (int i = 0; i <= 8; ++i) {
    const std::string digit = std::to_string(i);
    if (!LoadShopImage(t.ScreenImages[i], "bscreen" + digit, digit)) return false;
  }
  return LoadShopImage(t.MediumImage, "mediumscreen", "") &&
         LoadShopImage(t.TabImage, "toddscreen", "") &&
         LoadShopImage(t.PanelImage, "bigtoddscreen", "") &&
         LoadShopImage(t.ScreenImages[9], "bscreen9", "");
}

// Whether a row is shown as for sale: an upgrade while a step is left, an extra while offered.
bool Offered(int goods) {
  // Example: with MaxPropulsion 2 and Propulsion 2, no step is left, so the row is drawn in
  // kDarkGreen. Rows of any other kind always show as offered.
  switch (kGoods[goods].Kind) {
    case goodsSteps: return Held(goods) < OfferOf(goods);
    case goodsExtra: return OfferOf(goods) > 0;
    default: return true;
  }
}

void StartClosing() {
  // Restarting TickCount gives the closing transition its own count, which ends after tick 64.
  TickCount = 0;
  SwitchScreen(modeShopClosing);
}

bool CursorIn(const TRect& r) { return PointInRect(CursorPos, r); }

void UpdateShopKeyHold() {
  TTradeMenu& t = TradeMenu;
  // Enter repeats a buy faster on the fuel row (limit 5) than on the other rows (limit 15). Each
  // key's count runs against its limit plus one.
  t.HoldLimit[keyEnter] = t.Selected != goodsFuel ? 15 : 5;
  for (int k = 0; k < 256; ++k) CountHold(t.HoldCount[k], KeyDown(k), t.HoldLimit[k] + 1);
}

void UpdateShopClickRepeat() {
  TTradeMenu& t = TradeMenu;
  // While the button is down, ClickTicks counts up, and Buy and Sell act only when it is 0. A held
  // click acts at the press, again once the count passes 20, and then each time it passes 5, which
  // is every 6 ticks.
  if (MouseDown(0)) t.ClickTicks += 1;
  if (t.ClickTicks > t.ClickLimit) {
    t.ClickTicks = 0;
    t.ClickLimit = 5;
  }
  if (MouseUp(0)) {
    t.ClickTicks = 0;
    t.ClickLimit = 20;
  }
}

bool ShopKeyFires(int key) { return KeyDown(key) && HoldActs(TradeMenu.HoldCount[key]); }

void ShopTabStep() {
  TTradeMenu& t = TradeMenu;
  UpdateInput();
  MoveCursor();
  // The cursor takes pattern 1 over any button or goods row and 0 elsewhere.
  bool clickable = CursorIn(t.BuyRect) || CursorIn(t.SellRect) || CursorIn(kStartArea);
  for (const TRect& r : t.ItemRects) clickable = clickable || CursorIn(r);
  CursorPattern = clickable ? 1 : 0;

  if (MouseDown(0)) {
    for (int i = 0; i < kGoodsCount; ++i)
      if (CursorIn(t.ItemRects[i])) t.Selected = static_cast<uint8_t>(i);
  }
  // The INFO tab's click area follows its DropPos. Custom games never switch to the INFO tab, by
  // click or by I.
  if (!t.CustomGame && MouseDown(0) && CursorIn(RectLTWH(t.DropPos[1].X, t.DropPos[1].Y, 70, 24)))
    t.InfoTab = true;
  if (KeyDown(keyS)) StartClosing();
  if (KeyDown(keyI) && !t.CustomGame) t.InfoTab = true;
  if (MouseDown(0) && CursorIn(kStartArea)) StartClosing();
  // Gated on ClickTicks being 0 so that a held button repeats at the pace set by
  // UpdateShopClickRepeat.
  if (MouseDown(0) && CursorIn(t.BuyRect) && t.ClickTicks == 0) BuyGoods(t.Selected);
  if (MouseDown(0) && CursorIn(t.SellRect) && t.ClickTicks == 0) SellGoods(t.Selected);
  for (const int key : {keyUp, keyDown}) {
    if (!ShopKeyFires(key)) continue;
    t.Selected = static_cast<uint8_t>(WrapChoice(t.Selected, key == keyUp ? -1 : +1, kGoodsCount));
    TraceStep("shop", t.Selected);
  }
  // Escape on this tab needs InputArmed, which is set here once TickCount passes 30. The INFO
  // tab's Escape does not wait for it.
  if (TickCount > 30) InputArmed = true;
  if (KeyDown(keyEscape) && InputArmed) SwitchScreen(modeMainMenu);
  if (ShopKeyFires(keyF2) && !t.CustomGame) {
    // The purchases go into the craft before the save request runs, so the saved craft carries the
    // shop's outfit.
    ApplyPurchases();
    if (g_saveGameRequest) g_saveGameRequest();
  }
  if (ShopKeyFires(keyEnter)) BuyGoods(t.Selected);
  // Recomputed every tick, so a buy or sell made this tick shows at once.
  t.Weight = ShopWeight();
  // The hold and click counters update after this tick's actions, so those actions saw the counts
  // left by the previous tick.
  UpdateShopKeyHold();
  UpdateShopClickRepeat();
}

void InfoTabStep() {
  TTradeMenu& t = TradeMenu;
  UpdateInput();
  MoveCursor();
  CursorPattern = CursorIn(kStartArea) ? 1 : 0;
  // Clicking the SHOP tab at its DropPos, or pressing O, returns to the SHOP tab.
  if (MouseDown(0) && CursorIn(RectLTWH(t.DropPos[0].X, t.DropPos[0].Y, 70, 24))) t.InfoTab = false;
  if ((MouseDown(0) && CursorIn(kStartArea)) || KeyDown(keyS)) StartClosing();
  if (KeyDown(keyO)) t.InfoTab = false;
  if (KeyDown(keyEscape)) SwitchScreen(modeMainMenu);
}

// ---- Drawing ----

void Text(std::string_view text, int x, int y, TColor32 color = kGreen) {
  TextOut(Screen, StandardFont, text, x, y, color);
}

void RightText(std::string_view text, int right, int y, TColor32 color = kGreen) {
  // Right-aligns the text so that it ends at x = right.
  Text(text, right - TextWidth(StandardFont, text), y, color);
}

// A tab's word and its underlined hot key: a plain dark pass, then a glowing one on top.
void TabLabel(std::string_view word, int x, int y, int underX, int underY, bool glow) {
  // The dark pass is drawn unfiltered. Filtering is restored before the optional additive glow,
  // which uses 0x0000FFFF at the same positions.
  Screen.SetFiltering(false);
  TextOut(Screen, StandardFont, word, x, y, 0x00438EFFu);
  TextOut(Screen, StandardFont, "_", underX, underY, 0x00438EFFu);
  Screen.SetFiltering(true);
  if (!glow) return;
  TextOutFx(Screen, StandardFont, word, x, y, 0x0000FFFFu, fxAddAlpha);
  TextOutFx(Screen, StandardFont, "_", underX, underY, 0x0000FFFFu, fxAddAlpha);
}

void DrawTabLabels() {
  // Tab labels are drawn at scale 384. The scale goes back to 256 for the rest of the text.
  StandardFont.Scale = 384;
  TabLabel("SHOP", 47, 4, 71, 6, true);
  // INFO glows only in campaign games, the only ones where the tab opens.
  TabLabel("INFO", 168, 4, 163, 6, !TradeMenu.CustomGame);
  TabLabel("START", 352, 362, 350, 364, true);
  StandardFont.Scale = 256;
}

void DrawShopTab() {
  const TTradeMenu& t = TradeMenu;
  Text("Kestor", 75, 53);
  const std::string values[5] = {
      std::to_string(t.Fuel) + " kg", std::to_string(t.CoolingAggregates),
      std::to_string(t.ShockAbsorbers), t.Propulsion <= 2 ? kPropulsionLabel[t.Propulsion] : "",
      t.Hull <= 2 ? kHullLabel[t.Hull] : ""};
  const char* const labels[5] = {"fuel:", "cooling aggregates:", "shock absorbers:", "propulsion:",
                                 "hull:"};
  for (int i = 0; i < 5; ++i) {
    Text(labels[i], 5, 68 + 16 * i);
    RightText(values[i], 195, 68 + 16 * i);
  }
  // Owned extras are listed without gaps.
  int y = 148;
  const std::pair<bool, const char*> extras[3] = {
      {t.Shockcooler, "Shockcooler:"}, {t.Placedetector, "Placedetector:"},
      {t.HeatExchanger, "Heat exchanger:"}};
  for (const auto& [owned, label] : extras) {
    if (!owned) continue;
    Text(label, 5, y);
    RightText("equipped", 195, y);
    y += 16;
  }
  Text("money:", 305, 242);
  RightText(std::to_string(t.Money) + " $", 490, 242);
  Text("weight:", 305, 301);
  // Weight is in tonnes, so 2.5 t is drawn as "2500 kg".
  RightText(std::to_string(RoundEven(static_cast<double>(t.Weight) * 1000.0)) + " kg", 490, 301);
  DrawTabLabels();
  Text("Shop", 353, 33);
  for (int i = 0; i < kGoodsCount; ++i) {
    const TColor32 color = Offered(i) ? kGreen : kDarkGreen;
    Text(kGoods[i].Label, 275, 48 + 16 * i, color);
    RightText(kGoods[i].PriceLabel, 495, 48 + 16 * i, color);
  }
  // Covers the selected row at the same rows as ItemRects, but 228 pixels wide so it also spans
  // the price.
  DrawHighlight(272, 46 + 16 * t.Selected, 228, 16);
  Text("Buy", 335, 180);
  Text("Sell", 405, 180);
  Text("description", 80, 255);
  // A Selected beyond the rows falls back to the fuel row's description.
  const std::vector<std::string>& lines = t.Descriptions[t.Selected < kGoodsCount ? t.Selected : 0];
  for (std::size_t i = 0; i < lines.size(); ++i) Text(lines[i], 50, 275 + 16 * static_cast<int>(i));
}

void DrawInfoTab() {
  const TTradeMenu& t = TradeMenu;
  // Levels above 13 index CampaignLevels, Briefings and Tips as level 13.
  const int level = LevelNumber <= 13 ? LevelNumber : 13;
  DrawTabLabels();
  const std::string title = CampaignLevels[level].Title.Str();
  // Centres the title on x = 383.
  Text(title, 383 - TextWidth(StandardFont, title) / 2, 33);
  const std::vector<std::string>& briefing = Briefings.Lines[level];
  for (std::size_t i = 0; i < briefing.size(); ++i) Text(briefing[i], 3, 68 + 16 * static_cast<int>(i));
  const std::vector<std::string>& tip = Tips[level];
  for (std::size_t i = 0; i < tip.size(); ++i) Text(tip[i], 50, 275 + 16 * static_cast<int>(i));
  // These rules stand where the SHOP tab shows the money and the weight.
  Text("===========================", 305, 242);
  Text("===========================", 305, 301);
  Screen.DrawImage(t.LevelPicture, 322, 48, 0, fxAdd);
}

}  // namespace

void SetShopRequests(void (*saveGame)(), void (*chooseMap)()) {
  g_saveGameRequest = saveGame;
  g_chooseMapRequest = chooseMap;
}

// The double weight is rounded to a float. ApplyPurchases stores the same value as the craft's
// mass.
float ShopWeight() { return static_cast<float>(OutfitWeight<double>(TradeMenu)); }

void BuyGoods(int goods) {
  TTradeMenu& t = TradeMenu;
  if (goods < 0 || goods >= kGoodsCount) return;
  const TGoods& g = kGoods[goods];
  // The row's limit or offer first, then the payment.
  if (g.Kind != goodsStock && Held(goods) >= OfferOf(goods)) return;
  // Compared in 64 bits so the subtraction cannot overflow. With Money 30 and Price 50 it gives
  // -20, and nothing is bought.
  if (static_cast<int64_t>(t.Money) - g.Price < 0) return;
  t.Money = Add32(t.Money, -g.Price);
  SetHeld(goods, Add32(Held(goods), g.Unit));
}

void SellGoods(int goods) {
  TTradeMenu& t = TradeMenu;
  if (goods < 0 || goods >= kGoodsCount) return;
  const TGoods& g = kGoods[goods];
  const int32_t held = Held(goods);
  // A row cannot be sold down to or below its Kept count. Selling refunds the full Price.
  if (held <= g.Kept) return;
  SetHeld(goods, held - g.Unit);
  t.Money = Add32(t.Money, g.Price);
}

void OpenShop(bool customGame, bool loadImages, bool fromCraft) {
  TTradeMenu& t = TradeMenu;
  t.InfoTab = false;
  t.CustomGame = customGame;
  TickCount = 0;
  // If an image fails, the function returns before any position is set and the screen is not
  // switched.
  if (loadImages && !LoadShopImages()) return;
  // The monitor starts at y -128. The opening moves it 4 pixels on each of ticks 1 to 31, leaving
  // it at -4.
  t.ScreenX = 255.0f;
  t.ScreenY = -128.0f;
  t.ScreenFrame = 0;
  // The left monitor and the two pacing points start off the left edge and arrive at x -15. The
  // right panels start at 512 and 576 and stop at 256.
  const TPoint slide[5] = {{-256, 16}, {-320, 91}, {-384, 150}, {512, 216}, {576, 275}};
  // The SHOP and INFO tabs start above the top edge and the START tab and lower panel below the
  // bottom. The opening brings them to y 0, 0, 352 and 232.
  const TPoint drop[4] = {{15, -32}, {135, -32}, {330, 382}, {0, 546}};
  std::copy(slide, slide + 5, t.SlidePos);
  std::copy(drop, drop + 4, t.DropPos);
  CursorPos = {255, 160};
  t.HoldLimit[keyUp] = 7;
  t.HoldLimit[keyDown] = 7;
  t.HoldLimit[keyEnter] = 15;
  t.HoldLimit[keyF2] = 40;
  if (customGame) {
    t.ShockcoolerOffered = t.PlacedetectorOffered = t.HeatExchangerOffered = true;
    t.MaxPropulsion = kUpgradeSteps;
    t.MaxHull = kUpgradeSteps;
  }
  FillDescriptions();
  for (int i = 0; i < kGoodsCount; ++i) t.ItemRects[i] = RectLTWH(272, 46 + 16 * i, 160, 16);
  t.ClickLimit = 20;
  t.BuyRect = RectLTWH(335, 180, 40, 16);
  t.SellRect = RectLTWH(405, 180, 45, 16);
  // The craft is copied in before the level's offers are set, and the offers do not change the
  // held counts.
  if (fromCraft) CopyOutfit(t, Craft);
  if (!customGame) ApplyOffersOfLevel(LevelNumber);
  // Freed and reloaded on every opening because the picture depends on LevelNumber.
  FreeImage(t.LevelPicture);
  if (!LoadShopImage(t.LevelPicture, "levelpic" + std::to_string(LevelNumber), "")) return;
  // The weight is set before the first frame is drawn.
  t.Weight = ShopWeight();
  SwitchScreen(modeShopOpening);
}

void FreeShopImages() {
  TTradeMenu& t = TradeMenu;
  for (ImageHandle& image : t.ScreenImages) FreeImage(image);
  FreeImage(t.MediumImage);
  FreeImage(t.TabImage);
  FreeImage(t.PanelImage);
  FreeImage(t.LevelPicture);
}

void ApplyPurchases() {
  CopyOutfit(Craft, TradeMenu);
  Craft.Mass = ShopWeight();
}

void ShopOpeningTick() {
  TTradeMenu& t = TradeMenu;
  StopFlightSounds(false);
  TickCount += 1;
  if (TickCount < 32) t.ScreenY += 4.0f;
  // With TickCount divisible by 3 from 33 to 57, the frame steps 9 times, from 0 to 9.
  if (TickCount % 3 == 0 && TickCount >= 32 && t.ScreenFrame <= 8) t.ScreenFrame += 1;
  AdvanceStarsRight();
  // The left monitor and two pacing points slide in, fast at first and slower as they arrive;
  // the right panels pace with the points.
  for (int k = 0; k <= 2; ++k) {
    const int32_t x = t.SlidePos[k].X;
    // The step is one sixteenth of the distance, but at least 2. Example: from -256 it moves 16 to
    // -240, and from -20 it moves 2 and is clamped to -15.
    if (x < -15) t.SlidePos[k].X = x + std::max(2, -RoundEven(x / 16.0));
    if (t.SlidePos[k].X > -15) t.SlidePos[k].X = -15;
  }
  for (int k = 3; k <= 4; ++k) {
    // Each right panel moves by the same step as the pacing point two entries before it.
    const int32_t step = std::max(2, -RoundEven(t.SlidePos[k - 2].X / 16.0));
    if (t.SlidePos[k].X > 256) t.SlidePos[k].X -= step;
    if (t.SlidePos[k].X < 256) t.SlidePos[k].X = 256;
  }
  // The SHOP tab drops on ticks 1 to 30 and the INFO tab on ticks 31 to 62. Tick 63 sets all three
  // tabs to their exact resting heights.
  if (TickCount < 31) t.DropPos[0].Y += 1;
  if (TickCount > 30 && TickCount < 63) t.DropPos[1].Y += 1;
  if (TickCount == 63) {
    t.DropPos[0].Y = 0;
    t.DropPos[1].Y = 0;
    t.DropPos[2].Y = 352;
  }
  if (TickCount < 31) t.DropPos[2].Y -= 1;
  // The lower panel rises 8 pixels a tick, from 546 to a clamp at 232, which takes 40 ticks.
  if (t.DropPos[3].Y > 232) t.DropPos[3].Y -= 8;
  if (t.DropPos[3].Y < 232) t.DropPos[3].Y = 232;
  // The shop opens on tick 65.
  if (TickCount > 64) SwitchScreen(modeShop);
}

void ShopTick() {
  TickCount += 1;
  StopFlightSounds(true);
  if (!TradeMenu.InfoTab) ShopTabStep();
  // Also when the SHOP tab's step has just opened it.
  if (TradeMenu.InfoTab) InfoTabStep();
  AdvanceStarsRight();
}

void ShopClosingTick() {
  TTradeMenu& t = TradeMenu;
  TickCount += 1;
  // Ticks 1 to 31 raise the monitor by 248 pixels.
  if (TickCount < 32) t.ScreenY -= 8.0f;
  // The frame steps down on ticks 3, 6, up to 30, returning the 9 frames to 0.
  if (TickCount % 3 == 0 && TickCount <= 32 && t.ScreenFrame >= 1) t.ScreenFrame -= 1;
  AdvanceStarsRight();
  // The left parts speed up as the ticks go on (TickCount / 2), while the right panels slow down
  // ((64 - TickCount) / 4). Both move at least 2 pixels a tick.
  for (int k = 0; k <= 2; ++k) t.SlidePos[k].X -= std::max(2, TickCount / 2);
  for (int k = 3; k <= 4; ++k) t.SlidePos[k].X += std::max(2, (64 - TickCount) / 4);
  t.DropPos[0].Y -= 4;
  t.DropPos[1].Y -= 4;
  t.DropPos[2].Y += 4;
  t.DropPos[3].Y += 8;
  // Only after tick 64 does the craft take the purchases, before the level or the map choice
  // starts.
  if (TickCount <= 64) return;
  ApplyPurchases();
  PlayBackgroundMusic();
  if (t.CustomGame) {
    ScatterStars();
    if (g_chooseMapRequest) g_chooseMapRequest();
  } else {
    StartCampaignLevel(LevelNumber);
  }
}

void DrawShop() {
  const TTradeMenu& t = TradeMenu;
  // Drawing order: stars, monitor, right panels, mirrored left monitor, tabs, flipped START tab,
  // lower panel. The text is drawn only once the shop is open.
  Screen.Clear(0xFF000000u);
  Screen.BeginScene();
  DrawStars(0xFFFFFFFFu, fxOpaque);
  // Frames above 9 draw as frame 9.
  const ImageHandle monitor = t.ScreenImages[t.ScreenFrame <= 9 ? t.ScreenFrame : 9];
  Screen.DrawImage(monitor, RoundEven(t.ScreenX), RoundEven(t.ScreenY), 0, fxBlend);
  for (int k = 3; k <= 4; ++k) {
    // Each right panel is drawn as two mirrored halves 128 pixels apart.
    Screen.DrawImage(t.MediumImage, t.SlidePos[k].X, t.SlidePos[k].Y, 1, fxBlend | fxMirror);
    Screen.DrawImage(t.MediumImage, t.SlidePos[k].X + 128, t.SlidePos[k].Y, 0, fxBlend | fxMirror);
  }
  Screen.DrawImage(monitor, t.SlidePos[0].X, t.SlidePos[0].Y, 0, fxBlend | fxMirror);
  for (int k = 0; k <= 1; ++k) {
    Screen.DrawImage(t.TabImage, t.DropPos[k].X + 4, t.DropPos[k].Y, 0, fxBlend);
    Screen.DrawImage(t.TabImage, t.DropPos[k].X + 68, t.DropPos[k].Y, 1, fxBlend);
  }
  Screen.DrawImage(t.TabImage, t.DropPos[2].X, t.DropPos[2].Y, 0, fxBlend | fxFlip);
  Screen.DrawImage(t.TabImage, t.DropPos[2].X + 64, t.DropPos[2].Y, 1, fxBlend | fxFlip);
  Screen.DrawImage(t.PanelImage, t.DropPos[3].X, t.DropPos[3].Y, 0, fxBlend);
  StandardFont.Scale = 256;
  if (ScreenMode == modeShop) {
    // A game just saved says so where the hint to save stands.
    if (!DrawNotice(270, 3) && TickCount % 40 < 20 && !t.CustomGame)
      Text("PRESS 'F2' TO SAVE GAME", 270, 3, 0x0000FFFFu);
    if (t.InfoTab)
      DrawInfoTab();
    else
      DrawShopTab();
    DrawCursor();
  }
  Screen.EndScene();
  Screen.Present();
}

void ShopLeave(int32_t to) {
  // Other destinations keep the images, so the next OpenShop can pass loadImages false.
  if (to == modeMainMenu) FreeShopImages();
}

void ResetShop() {
  // The images are freed before the reset, which would otherwise drop their handles.
  FreeShopImages();
  TradeMenu = TTradeMenu{};
}

void DumpShop(JsonOut& out) {
  const TTradeMenu& t = TradeMenu;
  Fields{out}.Object("TradeMenu", [&](Fields& f) {
    // Writes every field except HoldCount and HoldLimit.
    f("ScreenX", t.ScreenX)("ScreenY", t.ScreenY)("ScreenFrame", t.ScreenFrame)(
        "ScreenImages", t.ScreenImages)("MediumImage", t.MediumImage)("TabImage", t.TabImage)(
        "PanelImage", t.PanelImage)("LevelPicture", t.LevelPicture)("DropPos", t.DropPos)(
        "SlidePos", t.SlidePos)("Fuel", t.Fuel)("CoolingAggregates", t.CoolingAggregates)(
        "ShockAbsorbers", t.ShockAbsorbers)("Money", t.Money)("Hull", t.Hull)(
        "Shockcooler", t.Shockcooler)("Placedetector", t.Placedetector)(
        "HeatExchanger", t.HeatExchanger)("ShockcoolerOffered", t.ShockcoolerOffered)(
        "PlacedetectorOffered", t.PlacedetectorOffered)(
        "HeatExchangerOffered", t.HeatExchangerOffered)("Propulsion", t.Propulsion)(
        "MaxPropulsion", t.MaxPropulsion)("MaxHull", t.MaxHull)("Weight", t.Weight)(
        "ClickTicks", t.ClickTicks)("ClickLimit", t.ClickLimit)("Selected", t.Selected)(
        "Descriptions", t.Descriptions)("ItemRects", t.ItemRects)("BuyRect", t.BuyRect)(
        "SellRect", t.SellRect)("CustomGame", t.CustomGame)("InfoTab", t.InfoTab);
  });
}
