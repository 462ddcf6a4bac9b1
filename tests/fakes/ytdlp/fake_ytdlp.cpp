/*
 * Steers child processes through the environment of the test process: the constructor links the
 * script into a temporary folder and points PATH, the log and the metadata file there, and the
 * destructor undoes it. The setters change a file or a variable, so they have to run before the
 * child that should see them starts. The environment is shared by the whole process, so two live
 * instances would overwrite each other's settings.
 */
#include "tests/fakes/ytdlp/fake_ytdlp.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velmo::testing {
namespace {

constexpr const char* kVariables[] = {"FAKE_YTDLP_LOG", "FAKE_YTDLP_JSON", "FAKE_YTDLP_META", "FAKE_YTDLP_DOWNLOAD",
                                      "FAKE_YTDLP_EXT"};

}  // namespace

FakeYtDlp::FakeYtDlp(const std::vector<std::string>& names) {
  const auto bin = dir_.path / "bin";
  std::filesystem::create_directories(bin);
  for (const auto& name : names) std::filesystem::create_symlink(VELMO_FAKE_YTDLP_SCRIPT, bin / name);
  // Has to be read before PATH is replaced, because the destructor restores this copy.
  if (const char* path = std::getenv("PATH")) old_path_ = path;
  ::setenv("PATH", bin.c_str(), 1);
  ::setenv("FAKE_YTDLP_LOG", (dir_.path / "calls.log").c_str(), 1);
  ::setenv("FAKE_YTDLP_JSON", (dir_.path / "metadata.json").c_str(), 1);
  for (const char* v : {"FAKE_YTDLP_META", "FAKE_YTDLP_DOWNLOAD", "FAKE_YTDLP_EXT"}) ::unsetenv(v);
  set_metadata(nlohmann::json::object());
}

FakeYtDlp::~FakeYtDlp() {
  ::setenv("PATH", old_path_.c_str(), 1);
  for (const char* v : kVariables) ::unsetenv(v);
}

void FakeYtDlp::set_metadata(const nlohmann::json& document) {
  // The temporary stream closes at the end of the statement, so the whole document is on disk
  // before a child can start.
  std::ofstream(dir_.path / "metadata.json", std::ios::trunc) << document.dump();
}

void FakeYtDlp::set_metadata_mode(const std::string& mode) { ::setenv("FAKE_YTDLP_META", mode.c_str(), 1); }
void FakeYtDlp::set_download_mode(const std::string& mode) { ::setenv("FAKE_YTDLP_DOWNLOAD", mode.c_str(), 1); }
void FakeYtDlp::set_extension(const std::string& ext) { ::setenv("FAKE_YTDLP_EXT", ext.c_str(), 1); }

std::vector<FakeYtDlp::Call> FakeYtDlp::calls() const {
  std::vector<Call> out;
  std::ifstream in(dir_.path / "calls.log");
  std::string line;
  while (std::getline(in, line)) {
    if (line == "CALL") {
      out.emplace_back();
    } else if (!out.empty() && out.back().program.empty() && line.starts_with("prog:")) {
      // Only the first "prog:" line of a call fills the field; a later one is kept as an argument.
      // Lines before the first CALL are dropped.
      out.back().program = line.substr(5);
    } else if (!out.empty() && out.back().working_dir.empty() && line.starts_with("cwd:")) {
      out.back().working_dir = line.substr(4);
    } else if (!out.empty()) {
      out.back().args.push_back(line);
    }
  }
  return out;
}

}  // namespace velmo::testing
