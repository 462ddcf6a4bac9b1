// Every error kind shows its fixed text.
#include <gtest/gtest.h>

#include <boost/asio/error.hpp>

#include "harbex_live/src/errors.h"

using harbex_live::TikTokLiveError;
using harbex_live::TikTokLiveErrorKind;

// Makes errors through their factory functions and compares the kind and the exact text of each.
// The text is a fixed prefix, followed in many kinds by a detail such as a name, a message or a
// status code. The wording is more than display: the connection state tests pass strings of this
// form to set_tiktok_connect_failed, which picks its explanation from them, so a changed prefix
// can change what the user sees.
TEST(LiveErrors, EveryKindShowsItsText) {
  struct Case {
    TikTokLiveError error;
    TikTokLiveErrorKind kind;
    std::string text;
  };
  // The socket and io errors take an Asio code and append the system's own message for it, so
  // those two rows depend on the platform's wording. An empty detail still leaves the colon and
  // the space after the prefix.
  const Case cases[] = {
      {TikTokLiveError::http("Timeout was reached"), TikTokLiveErrorKind::Http, "http: Timeout was reached"},
      {TikTokLiveError::websocket(boost::asio::error::connection_refused), TikTokLiveErrorKind::WebSocket,
       "websocket: Connection refused"},
      {TikTokLiveError::protobuf_decode("WebcastResponse.messages: truncated"), TikTokLiveErrorKind::ProtobufDecode,
       "protobuf decode: WebcastResponse.messages: truncated"},
      {TikTokLiveError::json("parse error"), TikTokLiveErrorKind::Json, "json: parse error"},
      {TikTokLiveError::io(boost::asio::error::connection_reset), TikTokLiveErrorKind::Io,
       "io: Connection reset by peer"},
      {TikTokLiveError::user_not_found("someone"), TikTokLiveErrorKind::UserNotFound, "user not found: someone"},
      {TikTokLiveError::host_not_online("no active room"), TikTokLiveErrorKind::HostNotOnline,
       "host not online: no active room"},
      {TikTokLiveError::room_id_missing(), TikTokLiveErrorKind::RoomIdMissing, "room id missing from response"},
      {TikTokLiveError::age_restricted("18+"), TikTokLiveErrorKind::AgeRestricted, "age-restricted stream: 18+"},
      {TikTokLiveError::device_blocked(), TikTokLiveErrorKind::DeviceBlocked,
       "device blocked \xE2\x80\x94 ttwid was flagged, fetch a fresh one"},
      {TikTokLiveError::invalid("bad"), TikTokLiveErrorKind::InvalidResponse, "invalid response: bad"},
      {TikTokLiveError::invalid(""), TikTokLiveErrorKind::InvalidResponse, "invalid response: "},
      {TikTokLiveError::connection_closed(), TikTokLiveErrorKind::ConnectionClosed, "connection closed"},
      {TikTokLiveError::invalid_url("not a ws/wss url"), TikTokLiveErrorKind::InvalidUrl,
       "invalid url: not a ws/wss url"},
      {TikTokLiveError::decode("gzip: invalid block type"), TikTokLiveErrorKind::Decode,
       "decode: gzip: invalid block type"},
      {TikTokLiveError::profile_private("anna"), TikTokLiveErrorKind::ProfilePrivate, "profile is private: @anna"},
      {TikTokLiveError::profile_not_found("anna"), TikTokLiveErrorKind::ProfileNotFound, "profile not found: @anna"},
      {TikTokLiveError::profile_scrape_failed("no data"), TikTokLiveErrorKind::ProfileScrapeFailed,
       "failed to scrape profile: no data"},
      {TikTokLiveError::profile_fetch_error(-404), TikTokLiveErrorKind::ProfileFetchError,
       "profile fetch error: statusCode=-404"},
  };
  for (const Case& c : cases) {
    // The expected text is printed on failure because the rows have no other name.
    EXPECT_EQ(c.error.kind, c.kind) << c.text;
    EXPECT_EQ(c.error.to_string(), c.text);
  }
  // The size is counted in bytes: the text has 53 characters, but its dash takes three bytes in
  // UTF-8, which gives 55.
  EXPECT_EQ(TikTokLiveError::device_blocked().to_string().size(), 55u);
  // The table covers eighteen kinds, numbered 0 to 17 with this one last. Inserting a kind before
  // it shifts the number and fails here.
  EXPECT_EQ(static_cast<int>(TikTokLiveErrorKind::ProfileFetchError), 17);
}

TEST(LiveErrors, WrappedErrorsKeepTheirValue) {
  auto e = TikTokLiveError::websocket(boost::asio::error::connection_refused);
  // The original code is kept beside the text, so callers can compare it without parsing a
  // message.
  EXPECT_EQ(e.code, boost::asio::error::connection_refused);
  auto owned = std::string("owned text");
  // detail holds only the caller's text; the "invalid response: " prefix is added by to_string().
  EXPECT_EQ(TikTokLiveError::invalid(owned).detail, "owned text");
}
