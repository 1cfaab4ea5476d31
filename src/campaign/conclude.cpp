// The end of a completed level: the quick game's score, the campaign's next level or its end.
#include "campaign/conclude.h"

#include <cstdint>

#include "campaign/highscores.h"
#include "campaign/shop.h"
#include "campaign/totals.h"
#include "flight/craft.h"
#include "flight/values.h"
#include "level/level.h"
#include "shell/screens.h"

void OpenShopForNextLevel() {
  LevelNumber = static_cast<uint8_t>(LevelNumber + 1);
  // Money keeps 32-bit arithmetic.
  Craft.Money = static_cast<int32_t>(static_cast<uint32_t>(Craft.Money) +
                                     static_cast<uint32_t>(FlightEarnings));
  OpenShop(TradeMenu.CustomGame, false, true);
}

void ConcludeLevel() {
  if (QuickGame) {
    EnterHighscore(QuickGameScore());
    return;
  }
  CountLevelEarnings(FlightEarnings);
  if (LevelNumber >= 13) {
    // Every file is opened through the program's folder, so the working folder needs no reset.
    FlightState = flightFlying;
    // The campaign's last world: its ending, then the credits; a custom game just ends.
    SwitchScreen(TradeMenu.CustomGame ? modeMainMenu : modeEnding);
    return;
  }
  OpenShopForNextLevel();
}
