#pragma once
// Build settings: fixed values of this build, filled with their documented
// defaults at start-up. Pages can never change them; tests may, before the
// code under test reads them (for example to use a free port).
#include <cstdint>
#include <string>

namespace velmo {

// A development build (CMake option VELMO_DEVELOPMENT): the pages' development
// server may call commands and the windows have developer tools. Never in a
// release build.
#ifdef VELMO_DEVELOPMENT_BUILD
inline constexpr bool kDevelopmentBuild = true;
#else
inline constexpr bool kDevelopmentBuild = false;
#endif

struct BuildSettings {
  // Local overlay server.
  std::string local_host = "127.0.0.1";
  std::uint16_t local_port = 18991;
  std::string overlay_host_name = "velmo.localhost";  // the local overlay host name
  std::int64_t read_timeout_ms = 2000;                // each read of a request
  // Cloud, remote configuration, packages and AI service.
  std::string cloud_base_url = "https://cloud.velmo.app";  // the maker's cloud API origin
  std::string package_public_key_hex;
  // The remote configuration manifest's URL (VELMO_REMOTE_CONFIG_URL); blank: none.
  std::string remote_config_url;
  std::string ai_origin = "https://api.groq.com";  // the AI classifier's chat-completions service
  std::int64_t ai_timeout_ms = 30000;              // one whole classifier exchange
  // The live service's web site: the host of profile addresses that a user
  // name may be pasted as, and the domain named in connection error texts.
  std::string live_web_domain = "tiktok.com";
  // YouTube player: how long one yt-dlp run may take (a metadata dump or a
  // search, and an audio download) before it is killed. Tests shorten them.
  std::int64_t ytdlp_metadata_timeout_ms = 60000;
  std::int64_t ytdlp_download_timeout_ms = 300000;
};

BuildSettings& build_settings();

}  // namespace velmo
