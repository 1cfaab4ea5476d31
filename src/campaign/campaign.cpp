// The campaign: a new game, its craft and its first shop.
#include "campaign/campaign.h"

#include "campaign/briefings.h"
#include "campaign/shop.h"
#include "campaign/totals.h"
#include "flight/assets.h"
#include "flight/craft.h"
#include "level/level.h"
#include "platform/images.h"
#include "shell/fields.h"
#include "shell/shell.h"

// Gives the new craft its starting outfit before the shop opens; a custom game stops once its shop
// is open, while a campaign also restarts its totals at level 0 and loads the first level's
// picture.
void NewGame(bool customGame) {
  Craft.Fuel = 1000.0f;
  Craft.CoolingAggregates = 2;
  Craft.Money = 1000;
  Craft.ShockAbsorbers = 1;
  Craft.Hull = 0;
  Craft.Propulsion = 0;
  Craft.Shockcooler = 0;
  Craft.Placedetector = 0;
  Craft.HeatExchanger = 0;
  LoadFlightAssets();
  OpenShop(customGame, true, true);
  // A program already terminated skips the campaign steps as well.
  if (customGame || ApplicationTerminated()) return;
  LevelNumber = 0;
  StartCampaignTotals();
  // A failed load shows the image's error text and ends the program.
  const int code = LoadImage(TradeMenu.LevelPicture, "levelpic0", Options.MenuFormat);
  if (code != 0) {
    ShowErrorBox(ImageErrorText(code));
    FailAndTerminate();
  }
}

void ResetCampaign() { ResetBriefings(); }

void DumpCampaign(JsonOut& out) { Fields{out}("LevelNumber", LevelNumber); }
