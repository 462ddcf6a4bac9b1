// Cleaning typed user names and explaining the live client's error texts.
#include <gtest/gtest.h>

#include "live/connect_texts.h"

namespace velmo {
namespace {

TEST(CleanUsername, CutsTypedNamesAndProfileAddresses) {
  // The order of the cuts shows in "/@/", which gives "@": the @ is not at the front when leading
  // ones are removed, and it stays once the slashes are gone. The last entry has a no-break space
  // and an ideographic space, so trimming cannot be limited to ASCII.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"@user", "user"},
      {"  @@user  ", "user"},
      {"user/", "user"},
      {"@user?lang=id", "user"},
      {"user#x", "user"},
      {"user/LIVE/123", "user"},
      {"https://www.tiktok.com/@Name/live", "Name"},
      {"HTTPS://WWW.TIKTOK.COM/@Name/live", "Name"},
      {"http://TikTok.com/@Name/Live?x=1", "Name"},
      {"www.tiktok.com/@Name", "Name"},
      {"tiktok.com/@Name/", "Name"},
      {"  https://tiktok.com/@ @Name#frag", "Name"},
      // Another host of the service matches no prefix; only the cuts apply.
      {"https://m.tiktok.com/@Name/live", "https://m.tiktok.com/@Name"},
      {"", ""},
      {"   ", ""},
      {"@", ""},
      {"https://www.tiktok.com/@", ""},
      {"tiktok.com/@", ""},
      {"/@/", "@"},
      {"\u00a0@name\u3000", "name"},
  };
  for (const auto& [typed, want] : cases) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(clean_tiktok_username(typed, "tiktok.com"), want);
  }
}

TEST(CleanUsername, UsesTheConfiguredWebHost) {
  // Without the second argument this host is not recognised as a profile address, so only the
  // /live ending is cut. Passing the host makes the same text give Name.
  EXPECT_EQ(clean_tiktok_username("https://www.example.test/@Name/live"), "https://www.example.test/@Name");
  EXPECT_EQ(clean_tiktok_username("https://www.example.test/@Name/live", "example.test"), "Name");
}

TEST(ExplainConnectError, RulesAreTriedInOrder) {
  const std::string non_json =
      "TikTok mengembalikan response non-JSON saat connect. Biasanya username tidak sedang live, room dibatasi, atau "
      "TikTok membalas challenge/blocked page.";
  const std::string not_found = "Room TikTok Live tidak ditemukan. Pastikan username benar dan akun sedang live.";
  const std::string offline = "Akun TikTok ditemukan, tapi live stream sedang offline.";
  const std::string refused =
      "TikTok menolak koneksi sementara. Coba lagi beberapa menit lagi, atau pastikan live tidak dibatasi umur/region.";
  // This prefix and the next are followed by the original error text. The four texts above replace
  // it completely.
  const std::string ws_prefix =
      "Koneksi WebSocket ke TikTok gagal atau ditutup paksa. Biasanya jaringan/firewall memblokir koneksi wss://, atau "
      "TikTok mengubah protokol live mereka. Detail teknis: ";
  const std::string ttwid_prefix =
      "Gagal mengambil token sesi dari TikTok (ttwid). Biasanya karena koneksi internet, firewall/antivirus memblokir "
      "permintaan ke tiktok.com, atau TikTok sedang membatasi. Detail teknis: ";

  // Some texts fit more than one rule, and the earlier one wins: "device blocked" also mentions
  // ttwid but gets the refusal text. The parsing rule is case-sensitive, so the lower-case "error
  // parsing json: x" passes through unchanged, while ROOM_ID and OFFLINE match in capitals. A text
  // that fits no rule is returned as it came.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Error Parsing JSON", non_json},
      {"json: expected value at line 1 column 1", non_json},
      {"error parsing json: x", "error parsing json: x"},
      {"room id missing from response", not_found},
      {"user not found: x", not_found},
      {"ROOM_ID absent", not_found},
      {"host not online: no active room", offline},
      {"HostNotOnline", offline},
      {"stream OFFLINE", offline},
      {"device blocked \u2014 ttwid was flagged, fetch a fresh one", refused},
      {"challenge page", refused},
      {"http: could not fetch TTWID cookie", ttwid_prefix + "http: could not fetch TTWID cookie"},
      {"WebSocket: stream truncated", ws_prefix + "WebSocket: stream truncated"},
      {"io: beast.http error", ws_prefix + "io: beast.http error"},
      {"connection closed", "connection closed"},
      {"", ""},
  };
  for (const auto& [text, want] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(explain_tiktok_connect_error(text, "tiktok.com"), want);
  }
}

// Matching ignores case, but the folded text must not end up in the message. Capitals and the
// non-ASCII letter have to survive in the detail.
TEST(ExplainConnectError, DetailKeepsTheTextAsGiven) {
  EXPECT_NE(explain_tiktok_connect_error("ÜBER WEBSOCKET", "tiktok.com").find("Detail teknis: ÜBER WEBSOCKET"),
            std::string::npos);
}

}  // namespace
}  // namespace velmo
