// Program start-up and shut-down.
#pragma once
#include <string>
#include <vector>

class Host;

// Runs the start-up sequence. Returns false when start-up stopped early (the program then ends
// with a failure status).
bool FormCreate(Host& host, const std::vector<std::string>& args);
// Shut-down sequence.
void FormDestroy();
// Seeds the random generator with Seed instead of the clock at start-up (headless --seed).
void SetStartupSeed(bool useSeed, unsigned long long seed);
// Runs start-up's argument parsing only (switch search, '-' prefix, case ignored).
bool HasSwitch(const std::vector<std::string>& args, const std::string& name);
