// Draws every image of the game and writes them into the graphics archive "data.vtd".
#include "assets/images.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <thread>

#include "assets/builders.h"

// Gathers the jobs from each drawing module in a fixed order and runs them on Threads threads, the
// caller being one of them. It then joins their entries in job order, and returns an empty list if
// any job threw.
EntryList MakeAllImages(int threads) {
  std::vector<ImageJob> jobs;
  AddCraftJobs(jobs);
  AddEffectJobs(jobs);
  AddWorldJobs(jobs);
  AddInterfaceJobs(jobs);
  AddMenuJobs(jobs);
  AddEditorJobs(jobs);

  // Jobs are picked up by whichever thread is free; results keep the jobs' order, so the
  // archive is the same whatever the timing.
  std::vector<EntryList> results(jobs.size());
  std::vector<std::string> failures(jobs.size());
  // Each fetch-and-increment of this shared counter hands out one job index, so no job runs twice
  // and a thread stops once its index passes the end.
  std::atomic<size_t> next{0};
  const bool timing = std::getenv("KT_ASSETS_TIMING") != nullptr;
  auto worker = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      try {
        const auto t0 = std::chrono::steady_clock::now();
        results[i] = jobs[i].Make();
        if (timing)
          std::fprintf(stderr, "%-16s %6.3f s\n", jobs[i].Name.c_str(),
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      } catch (const std::exception& e) {
        // Only the thread that took index i writes slot i of results and failures, so the slots
        // need no lock.
        failures[i] = e.what();
      }
    }
  };
  std::vector<std::thread> pool;
  // Starts Threads minus one extra threads; when Threads is 1 or less, the calling thread does
  // every job alone.
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();

  EntryList all;
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (!failures[i].empty()) {
      std::fprintf(stderr, "kestor-assets: image job %s failed: %s\n", jobs[i].Name.c_str(),
                   failures[i].c_str());
      // Only the first failed job in order is reported, and the empty list makes BuildImages fail.
      return {};
    }
    for (ArchiveEntry& e : results[i]) all.push_back(std::move(e));
  }
  return all;
}

bool BuildImages(const std::string& outDir) {
  const unsigned hw = std::thread::hardware_concurrency();
  // Caps the pool at two threads: hw 8 gives 2, and hw 0 (count unknown) gives 1.
  const int threads = int(std::min(2u, std::max(1u, hw)));
  EntryList entries = MakeAllImages(threads);
  if (entries.empty()) {
    std::fprintf(stderr, "kestor-assets: no images were drawn\n");
    return false;
  }
  const std::string path = (std::filesystem::path(outDir) / "data.vtd").string();
  std::string error;
  if (!ArchiveWrite(path, entries, error)) {
    std::fprintf(stderr, "kestor-assets: %s\n", error.c_str());
    return false;
  }
  return true;
}
