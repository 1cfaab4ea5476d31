// The asset builder's image jobs: each draws one or more archive entries.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/archive.h"

using EntryList = std::vector<ArchiveEntry>;

struct ImageJob {
  std::string Name;
  std::function<EntryList()> Make;
};

// Each module of drawings adds its jobs (the order of the jobs is the order in the archive).
void AddCraftJobs(std::vector<ImageJob>& jobs);
void AddEffectJobs(std::vector<ImageJob>& jobs);
void AddWorldJobs(std::vector<ImageJob>& jobs);
void AddInterfaceJobs(std::vector<ImageJob>& jobs);
void AddMenuJobs(std::vector<ImageJob>& jobs);
void AddEditorJobs(std::vector<ImageJob>& jobs);

namespace art {
struct Img;
}
// The kestor drawn upright at Pixels x Pixels (the emblem uses it too).
art::Img DrawKestorSprite(int pixels, bool detail);

// Draws every image (on up to Threads threads), in a fixed order.
EntryList MakeAllImages(int threads);
