// The end of a completed level: the quick game's score, the campaign's next level or its end.
#include "campaign/conclude.h"

#include <cstdint>

#include "campaign/highscores.h"
#include "flight/craft.h"
#include "flight/values.h"
#include "level/level.h"
#include "shell/screens.h"

// The shop between levels is not part of this build: after the counters are advanced the
// player is taken to the main menu.
void OpenShopForNextLevel() {
  LevelNumber = static_cast<uint8_t>(LevelNumber + 1);
  const int64_t money = static_cast<int64_t>(Craft.Money) + FlightEarnings;
  Craft.Money = money > INT32_MAX   ? INT32_MAX
                : money < INT32_MIN ? INT32_MIN
                                    : static_cast<int32_t>(money);
  SwitchScreen(modeMainMenu);
}

void ConcludeLevel() {
  if (QuickGame) {
    EnterHighscore(QuickGameScore());
    return;
  }
  if (LevelNumber >= 13) {
    // Every file is opened through the program's folder, so the working folder needs no reset.
    FlightState = flightFlying;
    SwitchScreen(modeMainMenu);
    return;
  }
  OpenShopForNextLevel();
}
