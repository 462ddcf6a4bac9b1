/*
 * Builds error values and renders them as text. The factories go through one helper that sets the
 * kind and the detail, and a few then add an error code or a status number. The detail is stored
 * bare: the prefix that names the kind is added only when to_string runs, so a caller that passes
 * text with the prefix already in it would see it twice.
 */
#include "harbex_live/src/errors.h"

#include <utility>

namespace harbex_live {

namespace {
// Fields not set here keep their defaults: an empty error_code and status 0. Kinds without a
// payload rely on the empty default detail.
TikTokLiveError make(TikTokLiveErrorKind kind, std::string detail = {}) {
  TikTokLiveError e;
  e.kind = kind;
  e.detail = std::move(detail);
  return e;
}
}  // namespace

using K = TikTokLiveErrorKind;

TikTokLiveError TikTokLiveError::http(std::string text) { return make(K::Http, std::move(text)); }
// The message text is taken when the error is made and the code is kept beside it, so callers can
// compare the code while to_string needs only the detail.
TikTokLiveError TikTokLiveError::websocket(boost::system::error_code ec) {
  TikTokLiveError e = make(K::WebSocket, ec.message());
  e.code = ec;
  return e;
}
// Same kind as websocket(), but code stays empty, so a test of code alone does not reveal this
// failure.
TikTokLiveError TikTokLiveError::websocket_text(std::string text) { return make(K::WebSocket, std::move(text)); }
TikTokLiveError TikTokLiveError::protobuf_decode(std::string text) { return make(K::ProtobufDecode, std::move(text)); }
TikTokLiveError TikTokLiveError::json(std::string text) { return make(K::Json, std::move(text)); }
TikTokLiveError TikTokLiveError::io(boost::system::error_code ec) {
  TikTokLiveError e = make(K::Io, ec.message());
  e.code = ec;
  return e;
}
TikTokLiveError TikTokLiveError::io_text(std::string text) { return make(K::Io, std::move(text)); }
TikTokLiveError TikTokLiveError::user_not_found(std::string name) { return make(K::UserNotFound, std::move(name)); }
TikTokLiveError TikTokLiveError::host_not_online(std::string text) { return make(K::HostNotOnline, std::move(text)); }
TikTokLiveError TikTokLiveError::room_id_missing() { return make(K::RoomIdMissing); }
TikTokLiveError TikTokLiveError::age_restricted(std::string text) { return make(K::AgeRestricted, std::move(text)); }
TikTokLiveError TikTokLiveError::device_blocked() { return make(K::DeviceBlocked); }
TikTokLiveError TikTokLiveError::invalid(std::string_view text) { return make(K::InvalidResponse, std::string(text)); }
TikTokLiveError TikTokLiveError::connection_closed() { return make(K::ConnectionClosed); }
TikTokLiveError TikTokLiveError::invalid_url(std::string text) { return make(K::InvalidUrl, std::move(text)); }
TikTokLiveError TikTokLiveError::decode(std::string text) { return make(K::Decode, std::move(text)); }
TikTokLiveError TikTokLiveError::profile_private(std::string name) { return make(K::ProfilePrivate, std::move(name)); }
TikTokLiveError TikTokLiveError::profile_not_found(std::string name) {
  return make(K::ProfileNotFound, std::move(name));
}
TikTokLiveError TikTokLiveError::profile_scrape_failed(std::string text) {
  return make(K::ProfileScrapeFailed, std::move(text));
}
// The number travels in status_code and detail stays empty. A status of 5 reads "profile fetch
// error: statusCode=5".
TikTokLiveError TikTokLiveError::profile_fetch_error(std::int64_t status_code) {
  TikTokLiveError e = make(K::ProfileFetchError);
  e.status_code = status_code;
  return e;
}

std::string TikTokLiveError::to_string() const {
  // There is no default label, which lets a compiler warn when a new kind lacks a case.
  switch (kind) {
    case K::Http:
      return "http: " + detail;
    case K::WebSocket:
      return "websocket: " + detail;
    case K::ProtobufDecode:
      return "protobuf decode: " + detail;
    case K::Json:
      return "json: " + detail;
    case K::Io:
      return "io: " + detail;
    case K::UserNotFound:
      return "user not found: " + detail;
    case K::HostNotOnline:
      return "host not online: " + detail;
    case K::RoomIdMissing:
      return "room id missing from response";
    case K::AgeRestricted:
      return "age-restricted stream: " + detail;
    case K::DeviceBlocked:
      return std::string(kDeviceBlockedText);
    case K::InvalidResponse:
      return "invalid response: " + detail;
    case K::ConnectionClosed:
      return "connection closed";
    case K::InvalidUrl:
      return "invalid url: " + detail;
    case K::Decode:
      return "decode: " + detail;
    case K::ProfilePrivate:
      // The "@" is added here, so the stored name should come without one: "anna" gives "profile
      // is private: @anna".
      return "profile is private: @" + detail;
    case K::ProfileNotFound:
      return "profile not found: @" + detail;
    case K::ProfileScrapeFailed:
      return "failed to scrape profile: " + detail;
    case K::ProfileFetchError:
      return "profile fetch error: statusCode=" + std::to_string(status_code);
  }
  // Reached only when kind holds a number outside the enumerators, which the one-byte underlying
  // type permits.
  return "invalid response: " + detail;
}

}  // namespace harbex_live
