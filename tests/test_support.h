// Helpers shared by the tests: temporary program folders and running the headless runner.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder; removed by the destructor.
class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("kestor-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

inline bool DataBuilt() { return fs::exists(fs::path(KT_DATA_DIR) / "data.vtd"); }

// Links the built data files (archive, fonts, audio) into Folder and creates "maps" and "save".
inline void LinkData(const fs::path& folder) {
  const fs::path data(KT_DATA_DIR);
  for (const char* name : {"data.vtd", "standard.Fnt", "menu2.Fnt", "menu.Fnt", "begin.fnt", "audio",
                           "campaign.cpm"}) {
    std::error_code ec;
    if (fs::exists(data / name)) fs::create_symlink(data / name, folder / name, ec);
  }
  fs::create_directories(folder / "maps");
  fs::create_directories(folder / "save");
}

inline std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<unsigned char> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& file, const void* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

#ifdef KT_HEADLESS_BIN  // the fuzz targets share these helpers but not the runner
// Runs kestor-headless with Args (already quoted as needed); returns its exit code.
inline int RunHeadless(const std::string& args, const fs::path& log = {}) {
  std::string cmd = std::string("\"") + KT_HEADLESS_BIN + "\" " + args;
  if (!log.empty()) cmd += " >\"" + log.string() + "\" 2>&1";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}
#endif

// The screen changes of a headless trace, as (tick, mode).
inline std::vector<std::pair<long, int>> ModeChanges(const std::string& trace) {
  std::vector<std::pair<long, int>> modes;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    long tick = 0;
    std::string what;
    int mode = -1;
    if (words >> tick >> what >> mode && what == "mode") modes.emplace_back(tick, mode);
  }
  return modes;
}

// The value text after "\"Key\":" in a flat JSON dump ("" when absent).
inline std::string JsonValue(const std::string& json, const std::string& key) {
  const std::string needle = "\"" + key + "\":";
  const auto at = json.find(needle);
  if (at == std::string::npos) return "";
  auto start = at + needle.size();
  auto end = start;
  int depth = 0;
  while (end < json.size()) {
    const char c = json[end];
    if (c == '{' || c == '[') ++depth;
    if ((c == '}' || c == ']') && depth-- == 0) break;
    if (c == ',' && depth == 0) break;
    ++end;
  }
  return json.substr(start, end - start);
}

}  // namespace testsupport
