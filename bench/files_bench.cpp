// Speed of the file selector on a folder of 5000 save games: its tick, and a full listing of the folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/program.h"
#include "menus/fileselect.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// A program folder whose "save" folder holds Count save games, removed at the end.
struct Folder {
  explicit Folder(int count) {
    std::random_device rd;
    path = fs::temp_directory_path() / ("kestor-bench-" + std::to_string(rd()));
    fs::create_directories(path / "save");
    for (int i = 0; i < count; ++i)
      std::ofstream(path / "save" / ("game" + std::to_string(i) + ".ksg")) << "x";
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

void BM_FileSelectTick5000(benchmark::State& state) {
  Folder folder(5000);
  ResetProgramState();
  SetProgramFolder(folder.path);
  OpenFileSelector("load", "save", actLoadGame, retMainMenu);
  for (auto _ : state) FileSelectTick();
  state.counters["files"] = static_cast<double>(FileList.size());
}
BENCHMARK(BM_FileSelectTick5000);

// What a tick costs when the folder has just changed: the whole folder read and sorted.
void BM_ListFolder5000(benchmark::State& state) {
  Folder folder(5000);
  std::vector<std::string> names;
  for (auto _ : state) ListFolder(folder.path / "save", ".ksg", names);
  state.counters["files"] = static_cast<double>(names.size());
}
BENCHMARK(BM_ListFolder5000);

}  // namespace
