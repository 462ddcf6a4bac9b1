#pragma once
// What the YouTube tests share: the yt-dlp stand-in first (and alone) on the
// search path, an HTTPS thumbnail stand-in on loopback that the application's
// thumbnail fetch may reach and trusts through the test CA, and every other
// HTTPS request sent to a dead loopback proxy so that nothing reaches the
// internet (the still-image fallback would).
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "overlay_server/public_connect.h"
#include "platform/app.h"
#include "platform/build_settings.h"
#include "tests/fakes/live/test_ca.h"
#include "tests/fakes/live/web_front.h"
#include "tests/fakes/ytdlp/fake_ytdlp.h"

namespace velmo::testing {

struct YouTubeStandIns {
  explicit YouTubeStandIns(platform::App& app) {
    app.manage(std::make_shared<FetchReach>(reach()));
    ::setenv("https_proxy", "http://127.0.0.1:9", 1);
    ::setenv("no_proxy", "127.0.0.1", 1);
    thumbs.set_handler([](const fakes::WebRequest& r) {
      if (r.target.starts_with("/missing")) return fakes::WebResponse{404, {}, "no"};
      return fakes::WebResponse{200, {{"Content-Type", "image/png"}}, "png-bytes:" + r.target};
    });
  }
  ~YouTubeStandIns() {
    build_settings() = BuildSettings{};
    ::unsetenv("https_proxy");
    ::unsetenv("no_proxy");
  }
  YouTubeStandIns(const YouTubeStandIns&) = delete;
  YouTubeStandIns& operator=(const YouTubeStandIns&) = delete;

  // The thumbnail stand-in's port and the authority that signed it.
  FetchReach reach() const { return {thumbs.port(), ca.ca_pem}; }
  std::string thumb_url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(thumbs.port()) + path;
  }
  // A search answer whose best entry is the video `id`.
  nlohmann::json search_answer(const std::string& id, const std::string& title = "Gedung Tua") const {
    return {{"entries",
             {{{"id", "other"}, {"view_count", 10}},
              {{"id", id},
               {"view_count", 99},
               {"title", title},
               {"uploader", "Band"},
               {"duration", 212.5},
               {"webpage_url", "https://www.youtube.com/watch?v=" + id},
               {"thumbnail", thumb_url("/vi/" + id + ".jpg")}}}}};
  }

  FakeYtDlp ytdlp;
  fakes::TestCa ca = fakes::make_test_ca({"localhost"});
  fakes::FakeWebFront thumbs{ca};
};

}  // namespace velmo::testing
