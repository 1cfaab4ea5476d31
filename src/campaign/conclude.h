// The end of a completed level: the quick game's score, the campaign's next level or its end.
#pragma once

// Called once when a completed level is confirmed.
void ConcludeLevel();
// The step to the next level: LevelNumber += 1, Money += FlightEarnings, then its shop.
void OpenShopForNextLevel();
