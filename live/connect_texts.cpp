/*
 * Turns loose text into something the connector can use, in two independent ways. A typed name or
 * pasted address is narrowed step by step to the bare user name. An error text is tested against
 * an ordered list of phrases, and the first match decides the message. Both work on their
 * arguments alone; the short overloads merely supply the web domain from the build settings.
 */
#include "live/connect_texts.h"

#include <array>
#include <cstddef>

#include "platform/build_settings.h"
#include "store/text.h"

namespace velmo {

namespace {

// Strips the whole run, so "@@name" gives "name" and a text of nothing but "@" gives an empty
// string.
std::string strip_leading_at(std::string s) {
  std::size_t n = 0;
  while (n < s.size() && s[n] == '@') ++n;
  return s.substr(n);
}

bool contains(std::string_view text, std::string_view needle) { return text.find(needle) != std::string_view::npos; }

}  // namespace

std::string clean_tiktok_username(std::string_view text) {
  return clean_tiktok_username(text, build_settings().live_web_domain);
}

std::string clean_tiktok_username(std::string_view text, std::string_view web_host) {
  // Blanks and leading "@".
  std::string s = trim(strip_leading_at(trim(text)));

  // A profile address of the service's web site.
  const std::string host(web_host);
  // Each form ends in "/@", so an address without the "@" before the name is not recognised here
  // and keeps its host.
  const std::array<std::string, 6> prefixes = {
      "https://www." + host + "/@", "http://www." + host + "/@", "https://" + host + "/@",
      "http://" + host + "/@",      "www." + host + "/@",        host + "/@",
  };
  // At most one prefix is removed, and ASCII case does not matter in the comparison.
  for (const auto& prefix : prefixes) {
    if (s.size() >= prefix.size() && iequals_ascii(std::string_view(s).substr(0, prefix.size()), prefix)) {
      s.erase(0, prefix.size());
      break;
    }
  }

  // "/live...", then a query, then a fragment.
  if (auto at = ifind_ascii(s, "/live"); at != std::string_view::npos) s.resize(at);
  // Each cut works on what the previous one left, so the earliest of the three marks decides:
  // "name/live?x=1#top" is already "name" here, while "name?x=1#top" is cut at the "?".
  if (auto at = s.find('?'); at != std::string::npos) s.resize(at);
  if (auto at = s.find('#'); at != std::string::npos) s.resize(at);

  // Blanks, leading "@" and slashes at both ends.
  s = strip_leading_at(trim(s));
  // Needed for addresses such as "name/?x=1", where the query cut leaves "name/".
  std::size_t begin = 0, end = s.size();
  while (begin < end && s[begin] == '/') ++begin;
  while (end > begin && s[end - 1] == '/') --end;
  return s.substr(begin, end - begin);
}

std::string explain_tiktok_connect_error(std::string_view text) {
  return explain_tiktok_connect_error(text, build_settings().live_web_domain);
}

std::string explain_tiktok_connect_error(std::string_view text, std::string_view web_domain) {
  // Used for matching only; messages that carry technical detail quote the original text. The
  // order of the tests below matters: a text with both "blocked" and "websocket" gets the blocked
  // message, because that test comes first.
  const std::string lower = to_lower_unicode(text);
  if (iequals_ascii(text, "error parsing json") || contains(lower, "expected value"))
    return "TikTok mengembalikan response non-JSON saat connect. Biasanya username tidak sedang live, room "
           "dibatasi, atau TikTok membalas challenge/blocked page.";
  // Errors of parse_room_id land here, since they begin with "room_id parse u64".
  if (contains(lower, "room id") || contains(lower, "room_id") || contains(lower, "not found"))
    return "Room TikTok Live tidak ditemukan. Pastikan username benar dan akun sedang live.";
  // "HostNotOnline" has no blanks, so the search for "not online" would miss it; hence the
  // comparison of the whole text.
  if (iequals_ascii(text, "hostnotonline") || contains(lower, "not online") || contains(lower, "offline"))
    return "Akun TikTok ditemukan, tapi live stream sedang offline.";
  if (contains(lower, "blocked") || contains(lower, "challenge"))
    return "TikTok menolak koneksi sementara. Coba lagi beberapa menit lagi, atau pastikan live tidak dibatasi "
           "umur/region.";
  if (contains(lower, "ttwid"))
    return "Gagal mengambil token sesi dari TikTok (ttwid). Biasanya karena koneksi internet, firewall/antivirus "
           "memblokir permintaan ke " +
           std::string(web_domain) + ", atau TikTok sedang membatasi. Detail teknis: " + std::string(text);
  // The live client speaks WebSocket through Boost.Beast; its own error texts
  // may name the library instead of the protocol.
  if (contains(lower, "websocket") || contains(lower, "beast"))
    return "Koneksi WebSocket ke TikTok gagal atau ditutup paksa. Biasanya jaringan/firewall memblokir koneksi "
           "wss://, atau TikTok mengubah protokol live mereka. Detail teknis: " +
           std::string(text);
  return std::string(text);
}

}  // namespace velmo
