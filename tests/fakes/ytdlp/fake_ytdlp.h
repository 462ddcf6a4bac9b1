#pragma once
// The yt-dlp stand-in script (tests/fakes/ytdlp/yt-dlp) placed in a folder of
// its own that becomes the whole search path of the test process, so every
// child the program starts finds the stand-in (or nothing) and never a real
// yt-dlp or Python. Steered through the environment the children inherit.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/test_state.h"

namespace velmo::testing {

class FakeYtDlp {
 public:
  struct Call {
    std::string program;      // the name it was started under
    std::string working_dir;  // where it ran
    std::vector<std::string> args;
  };

  // Places the stand-in under each of `names` ("yt-dlp", "python3", ...).
  explicit FakeYtDlp(const std::vector<std::string>& names = {"yt-dlp"});
  ~FakeYtDlp();  // the previous PATH and a clean environment again
  FakeYtDlp(const FakeYtDlp&) = delete;
  FakeYtDlp& operator=(const FakeYtDlp&) = delete;

  // The document printed for --dump-single-json.
  void set_metadata(const nlohmann::json& document);
  // ok | fail | silent | blank | garbage | empty | signal | hang
  void set_metadata_mode(const std::string& mode);
  // ok | empty | none | fail | hang
  void set_download_mode(const std::string& mode);
  void set_extension(const std::string& ext);

  std::vector<Call> calls() const;
  std::string bin_dir() const { return (dir_.path / "bin").string(); }

 private:
  TempDir dir_;
  std::string old_path_;
};

}  // namespace velmo::testing
