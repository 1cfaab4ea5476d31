// The built campaign loaded the way start-up loads it, for the tests of the campaign's levels.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "campaign/briefings.h"
#include "flight/roinks.h"
#include "level/level.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "shell/shell.h"
#include "test_support.h"

namespace testsupport {

// CampaignLevels from the built campaign.cpm, the creatures placed on level 13, the briefings
// and tips filled, the images readable; a fixed seed.
class CampaignFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DataBuilt()) GTEST_SKIP() << "data files not built";
    ResetProgramState();
    RandomSeed(2024);
    SetProgramFolder(KT_DATA_DIR);
    SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
    Options.Particles = 10;
    for (int i = 0; i < 14; ++i) ReadCampaignLevel(i, CampaignLevels[i]);
    InitBriefings();
    PopulateRoinks();
  }
  void TearDown() override {
    InputReset();
    FreeAllImages();
    ResetProgramState();
  }
};

}  // namespace testsupport
