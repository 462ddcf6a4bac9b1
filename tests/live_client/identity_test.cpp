// Browser identity: user agents, locale from the POSIX variables, time zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "harbex_live/src/config.h"
#include "harbex_live/src/http/ua.h"

namespace fs = std::filesystem;
using namespace harbex_live;

namespace {

// Sets or unsets an environment variable for the life of the object.
struct ScopedEnv {
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(LiveIdentity, SystemLocaleFromLcAllThenLang) {
  struct Case {
    std::optional<std::string> lc_all, lang;
    std::string language, region;
  };
  const Case cases[] = {
      {"C", "pt-BR.UTF-8", "pt", "BR"},
      {std::nullopt, "de_DE.UTF-8", "de", "DE"},
      {std::nullopt, "en", "en", "US"},
      {std::nullopt, "zh_Hant_TW", "zh", "HANT_TW"},
      {std::nullopt, "en_", "en", ""},
      {std::nullopt, "x_Y", "en", "US"},
      {std::nullopt, "   ", "en", "US"},
      {std::nullopt, std::nullopt, "en", "US"},
      {"POSIX", "fr_FR@euro", "fr", "FR@EURO"},
      {"  It_it.UTF-8 ", "de_DE", "it", "IT"},
      {"", "ID_id", "id", "ID"},
  };
  for (const Case& c : cases) {
    ScopedEnv a("LC_ALL", c.lc_all);
    ScopedEnv b("LANG", c.lang);
    auto [language, region] = system_locale();
    EXPECT_EQ(language, c.language) << c.lc_all.value_or("-") << " / " << c.lang.value_or("-");
    EXPECT_EQ(region, c.region) << c.lc_all.value_or("-") << " / " << c.lang.value_or("-");
  }
}

TEST(LiveIdentity, TimeZoneSources) {
  fs::path dir = fs::temp_directory_path() / ("velmo-tz-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  };
  auto link = [&](const std::string& name, const std::string& target) {
    fs::create_symlink(target, dir / name);
    return (dir / name).string();
  };
  std::string missing = (dir / "missing").string();
  std::string jakarta = link("lt-jakarta", "/usr/share/zoneinfo/Asia/Jakarta");
  std::string utc_link = link("lt-utc", "../usr/share/zoneinfo/UTC");
  std::string twice = link("lt-twice", "/a/zoneinfo/Europe/Oslo/zoneinfo/x");
  std::string regular = write("lt-regular", "TZif");
  std::string tz_file = write("timezone", "America/Sao_Paulo\n");
  std::string tz_plain = write("timezone-plain", "UTC\n");

  struct Case {
    std::optional<std::string> tz;
    std::string tz_file, link, expected;
  };
  const Case cases[] = {
      {"UTC", missing, jakarta, "Asia/Jakarta"},
      {" Europe/Berlin \t", missing, jakarta, "Europe/Berlin"},
      {std::nullopt, tz_file, jakarta, "America/Sao_Paulo"},
      {"  ", tz_plain, jakarta, "Asia/Jakarta"},
      {std::nullopt, tz_plain, regular, "UTC"},
      {std::nullopt, missing, utc_link, "UTC"},
      {std::nullopt, missing, twice, "Europe/Oslo"},
      {std::nullopt, missing, missing, "UTC"},
  };
  for (const Case& c : cases) EXPECT_EQ(timezone_from(c.tz, c.tz_file, c.link), c.expected) << c.link;
  fs::remove_all(dir);

  ScopedEnv tz("TZ", "Asia/Tokyo");
  EXPECT_EQ(system_timezone(), "Asia/Tokyo");
}

TEST(LiveIdentity, RandomAgentsCoverTheBuiltInList) {
  std::set<std::string> seen;
  for (int i = 0; i < 3000 && seen.size() < kUserAgents.size(); ++i) {
    std::string ua = random_ua();
    EXPECT_NE(std::find(kUserAgents.begin(), kUserAgents.end(), ua), kUserAgents.end()) << ua;
    seen.insert(ua);
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(kUserAgents[0], "Mozilla/5.0 (X11; Linux x86_64; rv:140.0) Gecko/20100101 Firefox/140.0");
}

TEST(LiveIdentity, AcceptLanguage) {
  TikTokLiveConfig config;
  config.language = "id";
  config.region = "ID";
  EXPECT_EQ(config.accept_language(), "id-ID,id;q=0.9");
}
