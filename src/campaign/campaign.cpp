// The campaign: a new game, and the briefings and tips of the fourteen worlds.
#include "campaign/campaign.h"

#include "campaign/shop.h"
#include "campaign/totals.h"
#include "flight/assets.h"
#include "flight/craft.h"
#include "level/level.h"
#include "platform/images.h"
#include "shell/fields.h"
#include "shell/shell.h"

TLevelInfo Briefings;
std::vector<std::string> Tips[14];

// Texts are Windows-1252; "\xB0" is the degree sign (kept as a separate literal so the hex
// escape does not swallow the following letter).
void InitBriefings() {
  Briefings.Lines[0] = {"The moon is the Earth's only", "satellite. It doesn't have an",
                        "atmossphere and has about", "1.2% the mass the Earth has.",
                        "It's gravity is 17% of the ", "Earth's"};
  Briefings.Lines[1] = {"Mercury is the planet closest", "planet to the sun. Mercury is",
                        "the fastest planet. one year", "only lasts 88 days. During",
                        "the day it's very hot (467\xB0" "C)", "whereas by night the",
                        "temperatur falls to -183\xB0" "C"};
  Briefings.Lines[2] = {"Mars is fourth planet from ", "the Sun. One mars-day lasts",
                        "24.6 hours. Olympus Mons which", "is supposed to be the highest",
                        "mountain in the solar system,", "is on mars. Day's temperatur",
                        "is 20\xB0" "C, night's is -150\xB0" "C"};
  Briefings.Lines[3] = {"Venus is the second planet", "from Sun. She's got 80% of",
                        "the Earth's mass but it is", "far hotter on her surface.",
                        "Venus' atmosphere mainly", "consists of carbondioxid"};
  Briefings.Lines[4] = {"Callisto one of Jupiter's", "moons. He is known for his",
                        "high number of craters. His", "biggest crater has a diameter",
                        "of 600 km."};
  Briefings.Lines[5] = {"Europa is one of Jupiter's", "moons. The moons whole",
                        "surface is covered with ice.", "Beneath an ocean of water is",
                        "supposed to be there."};
  Briefings.Lines[6] = {"Ganymed is Jupiter's biggest", "moon. It is even bigger than",
                        "the planets mercury and ", "pluto. Ganymed's diameter is",
                        "5262 km and so it is the ", "biggest moon in the solar", "system."};
  Briefings.Lines[7] = {"Jupiter is the biggest planet", "in the solar system and the",
                        "fifth planet from sun with", "an distance of about",
                        "778 mio km. He's the biggest", "of the four gas giants in the",
                        "solar system"};
  Briefings.Lines[8] = {"Saturn is the second biggest", "planet in the solar system.",
                        "He is sometimes called 'lord", "of the Rings' because of his",
                        "ring system. The ring system", "is supposed to be the rest of",
                        "a destroyed moon."};
  Briefings.Lines[9] = {"Titan is Saturn's biggest", "moon and the only moon in",
                        "the solar system with a", "real atmosphere. Scientists",
                        "sometimes describe titan to", "be like the earth in an", "early state."};
  Briefings.Lines[10] = {"Uranus is the third of the", "gas giants. He is the only",
                         "planet the 'rolls' along", "way around the earth because",
                         "his rotation axis has tipped", "over maybe in consequence of",
                         "a huge collision."};
  Briefings.Lines[11] = {"Neptune is the smallest of", "the gas giants and the",
                         "windiest planet of the ", "solar system. the wind on",
                         "neptune can reach of speeds", "2000 km/h."};
  Briefings.Lines[12] = {"Pluto is the smallest of", "the nine planets and the",
                         "was discovered in the year", "1930. He has got one moon",
                         "'charon' which is nearly", "as big as pluto himself."};
  Briefings.Lines[13] = {"Oh my god! a second moon of", "the earth was discovered.",
                         "it is called the 'roink'", "and inhabited by creatures",
                         "called the 'roinks'", "you are the first to visit",
                         "them.  GOOD LUCK!"};

  Tips[0] = {"dont't save your", "money. you can", "always sell", "something"};
  Tips[1] = {"Buy a shockcooler!", "it's worth its", "price"};
  Tips[2] = {"if you have about", "1000 kg fuel at", "the start it", "should be enough"};
  Tips[3] = {"buy the cooling-", "aggregates and the", "placedetector"};
  Tips[4] = {"you can sell many", "of your cooling-", "aggregates. it's", "cold out there"};
  Tips[5] = {"if you dont't", "have the new hull", "yet you should", "buy it"};
  Tips[6] = {"have at least", "1000 kg fuel but", "don't buy too ", "much otherwise",
             "you'll be too", "heavy"};
  Tips[7] = {"you need the new", "propulsion at any", "cost. jupiter's", "gravity is high"};
  Tips[8] = {"be aware of the", "wind"};
  Tips[9] = {"the placedetector", "would be very", "appreciated in", "this world"};
  Tips[10] = {"wind, wind, wind"};
  Tips[11] = {"more wind"};
  Tips[12] = {"have a steady", "hand"};
  Tips[13] = {"think upside", "down"};

  InitDefaultLevel();
}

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
  if (customGame || ApplicationTerminated()) return;
  LevelNumber = 0;
  StartCampaignTotals();
  const int code = LoadImage(TradeMenu.LevelPicture, "levelpic0", Options.MenuFormat);
  if (code != 0) {
    ShowErrorBox(ImageErrorText(code));
    FailAndTerminate();
  }
}

void ResetCampaign() {
  for (auto& lines : Briefings.Lines) lines.clear();
  for (auto& lines : Tips) lines.clear();
}

void DumpCampaign(JsonOut& out) { Fields{out}("LevelNumber", LevelNumber); }
