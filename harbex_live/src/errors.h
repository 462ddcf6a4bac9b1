#pragma once
// The live client's one error type. Every fallible operation of the package
// gives a `TikTokLiveError`; its display text (`to_string`) is the only form
// that leaves the package, and the application matches substrings of it, so
// the texts are fixed.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <boost/system/error_code.hpp>

namespace harbex_live {

// Kinds in their fixed order; the numbers are part of the contract.
enum class TikTokLiveErrorKind : std::uint8_t {
  Http = 0,                  // HTTP client failure: "http: {}"
  WebSocket = 1,             // WebSocket client failure: "websocket: {}"
  ProtobufDecode = 2,        // push frame or batch that does not decode: "protobuf decode: {}"
  Json = 3,                  // room lookup answer that is not JSON: "json: {}"
  Io = 4,                    // socket and proxy tunnel I/O: "io: {}"
  UserNotFound = 5,          // "user not found: {}"
  HostNotOnline = 6,         // "host not online: {}"
  RoomIdMissing = 7,         // "room id missing from response"
  AgeRestricted = 8,         // "age-restricted stream: {}"
  DeviceBlocked = 9,         // "device blocked — ttwid was flagged, fetch a fresh one"
  InvalidResponse = 10,      // "invalid response: {}"
  ConnectionClosed = 11,     // "connection closed"
  InvalidUrl = 12,           // "invalid url: {}"
  Decode = 13,               // "decode: {}"
  ProfilePrivate = 14,       // "profile is private: @{}"
  ProfileNotFound = 15,      // "profile not found: @{}"
  ProfileScrapeFailed = 16,  // "failed to scrape profile: {}"
  ProfileFetchError = 17,    // "profile fetch error: statusCode={}"
};

struct TikTokLiveError {
  TikTokLiveErrorKind kind = TikTokLiveErrorKind::InvalidResponse;
  // The payload's own display text: the wrapped library error's text for
  // Http, WebSocket, ProtobufDecode, Json and Io; the carried text for the
  // text kinds; empty for the kinds without payload.
  std::string detail;
  // The wrapped error value of the WebSocket and Io kinds (empty otherwise).
  boost::system::error_code code;
  // The status code of ProfileFetchError.
  std::int64_t status_code = 0;

  static TikTokLiveError http(std::string text);
  static TikTokLiveError websocket(boost::system::error_code ec);
  static TikTokLiveError websocket_text(std::string text);
  static TikTokLiveError protobuf_decode(std::string text);
  static TikTokLiveError json(std::string text);
  static TikTokLiveError io(boost::system::error_code ec);
  static TikTokLiveError io_text(std::string text);
  static TikTokLiveError user_not_found(std::string name);
  static TikTokLiveError host_not_online(std::string text);
  static TikTokLiveError room_id_missing();
  static TikTokLiveError age_restricted(std::string text);
  static TikTokLiveError device_blocked();
  // `InvalidResponse` carrying a copy of `text`.
  static TikTokLiveError invalid(std::string_view text);
  static TikTokLiveError connection_closed();
  static TikTokLiveError invalid_url(std::string text);
  static TikTokLiveError decode(std::string text);
  static TikTokLiveError profile_private(std::string name);
  static TikTokLiveError profile_not_found(std::string name);
  static TikTokLiveError profile_scrape_failed(std::string text);
  static TikTokLiveError profile_fetch_error(std::int64_t status_code);

  // The display text.
  std::string to_string() const;
};

// The DeviceBlocked text; the dash is U+2014.
inline constexpr std::string_view kDeviceBlockedText = "device blocked \u2014 ttwid was flagged, fetch a fresh one";

template <class T>
using LiveResult = std::expected<T, TikTokLiveError>;

}  // namespace harbex_live
