// The shop between two levels: goods bought and sold, the craft's sheet, the world's briefing, and its sliding transitions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/types.h"
#include "shell/helpers.h"

class JsonOut;

// The goods, one per row (TTradeMenu.Selected).
enum : uint8_t {
  goodsFuel = 0,
  goodsCoolingAggregates = 1,
  goodsShockAbsorbers = 2,
  goodsPropulsion = 3,
  goodsHull = 4,
  goodsShockcooler = 5,
  goodsPlacedetector = 6,
  goodsHeatExchanger = 7,
};
constexpr int kGoodsCount = 8;

struct TTradeMenu {
  float ScreenX;
  float ScreenY;
  uint8_t ScreenFrame;
  ImageHandle ScreenImages[10];
  ImageHandle MediumImage;
  ImageHandle TabImage;
  ImageHandle PanelImage;
  ImageHandle LevelPicture;
  TPoint DropPos[4];   // SHOP tab, INFO tab, START tab, lower left panel
  TPoint SlidePos[5];  // left monitor, two pacing points, the two right panels
  int32_t Fuel;
  int32_t CoolingAggregates;
  int32_t ShockAbsorbers;
  int32_t Money;
  uint8_t Hull;
  bool Shockcooler;
  bool Placedetector;
  bool HeatExchanger;
  bool ShockcoolerOffered;
  bool PlacedetectorOffered;
  bool HeatExchangerOffered;
  uint8_t Propulsion;
  uint8_t MaxPropulsion;
  uint8_t MaxHull;
  float Weight;
  uint32_t ClickTicks;
  uint32_t ClickLimit;
  uint8_t Selected;
  uint8_t HoldCount[256];
  uint8_t HoldLimit[256];
  std::vector<std::string> Descriptions[kGoodsCount];
  TRect ItemRects[kGoodsCount];
  TRect BuyRect;
  TRect SellRect;
  bool CustomGame;
  bool InfoTab;
};
extern TTradeMenu TradeMenu;

// Prepares the shop and opens it with its opening transition. CustomGame: maps from files,
// everything for sale. LoadImages: load the shop's images (they then stay loaded across
// levels). FromCraft: take the money and equipment from the craft (otherwise the shop keeps the
// values of its last visit).
void OpenShop(bool customGame, bool loadImages, bool fromCraft);
void FreeShopImages();
// The shop's values into the craft, and the craft's mass from the shop's weight.
void ApplyPurchases();
// The craft's weight in tonnes from the shop's values.
float ShopWeight();
// The values of the shop or of a craft block that weigh.
struct Outfit {
  double Fuel;
  int32_t CoolingAggregates, ShockAbsorbers;
  uint8_t Hull, Propulsion;
  bool Shockcooler, Placedetector, HeatExchanger;
};
// What an outfit weighs in tonnes, at full precision (ShopWeight rounds it to a float).
double OutfitWeight(const Outfit& outfit);
// The price of a row of the goods table in $ (fuel: per step of 10 kg), which selling refunds.
int32_t GoodsPrice(int goods);
// Buying and selling a row of the goods table; nothing happens when the row's limit, offer or
// the money does not allow it.
void BuyGoods(int goods);
void SellGoods(int goods);

void ShopOpeningTick();
void ShopTick();
void ShopClosingTick();
void DrawShop();
// The screen records' way out: back to the main menu the shop's images go.
void ShopLeave(int32_t to);

// What the shop opens when F2 asks to save the game and when a custom game's map is to be
// chosen; the program installs them.
void SetShopRequests(void (*saveGame)(), void (*chooseMap)());

void ResetShop();
void DumpShop(JsonOut& out);
