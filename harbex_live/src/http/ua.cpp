#include "harbex_live/src/http/ua.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "harbex_live/src/text.h"

namespace harbex_live {

namespace {

std::mt19937_64& thread_generator() {
  thread_local std::mt19937_64 gen = [] {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
    return std::mt19937_64(seq);
  }();
  return gen;
}

bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = b < 0x80                 ? 1
                      : b >= 0xC2 && b <= 0xDF ? 2
                      : b >= 0xE0 && b <= 0xEF ? 3
                      : b >= 0xF0 && b <= 0xF4 ? 4
                                               : 0;
    if (len == 0 || i + len > s.size()) return false;
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += len;
  }
  return true;
}

std::optional<std::string> env_text(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || !valid_utf8(v)) return std::nullopt;
  return std::string(v);
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::optional<std::pair<std::string, std::string>> locale_from(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::string_view v = trim_ws(*value);
  if (v.empty() || v == "C" || v == "POSIX") return std::nullopt;
  v = v.substr(0, v.find('.'));
  auto [first, second] = parse_posix_locale(v);
  std::string language = ascii_lower(first);
  if (language.size() < 2) return std::nullopt;
  std::string region = second ? ascii_upper(*second) : std::string("US");
  return std::make_pair(std::move(language), std::move(region));
}

}  // namespace

std::string random_ua() {
  std::uniform_int_distribution<std::size_t> pick(0, kUserAgents.size() - 1);
  return std::string(kUserAgents[pick(thread_generator())]);
}

double random_unit() {
  std::uniform_real_distribution<double> dist(0.0, 1.0);
  return dist(thread_generator());
}

std::pair<std::string_view, std::optional<std::string_view>> parse_posix_locale(std::string_view s) {
  std::size_t sep = s.find_first_of("_-");
  if (sep == std::string_view::npos) return {s, std::nullopt};
  return {s.substr(0, sep), s.substr(sep + 1)};
}

std::pair<std::string, std::string> system_locale() {
  for (const char* name : {"LC_ALL", "LANG"}) {
    if (auto found = locale_from(env_text(name))) return *found;
  }
  return {"en", "US"};
}

std::string timezone_from(const std::optional<std::string>& tz, const std::string& timezone_file,
                          const std::string& localtime_link) {
  if (tz) {
    std::string_view v = trim_ws(*tz);
    if (!v.empty() && v.find('/') != std::string_view::npos) return std::string(v);
  }
  {
    std::ifstream in(timezone_file, std::ios::binary);
    if (in) {
      std::ostringstream ss;
      ss << in.rdbuf();
      std::string text = ss.str();
      if (valid_utf8(text)) {
        std::string_view v = trim_ws(text);
        if (!v.empty() && v.find('/') != std::string_view::npos) return std::string(v);
      }
    }
  }
  std::error_code ec;
  std::filesystem::path target = std::filesystem::read_symlink(localtime_link, ec);
  if (!ec) {
    std::string t = target.string();
    constexpr std::string_view kMark = "/zoneinfo/";
    std::size_t at = t.find(kMark);
    if (at != std::string::npos) {
      std::size_t start = at + kMark.size();
      std::size_t next = t.find(kMark, start);
      std::string piece = t.substr(start, next == std::string::npos ? std::string::npos : next - start);
      if (!piece.empty()) return piece;
    }
  }
  return "UTC";
}

std::string system_timezone() { return timezone_from(env_text("TZ"), "/etc/timezone", "/etc/localtime"); }

}  // namespace harbex_live
