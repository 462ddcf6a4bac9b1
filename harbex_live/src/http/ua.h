#pragma once
// The browser identity the live client presents: a desktop browser user
// agent, the user's language and region from the POSIX locale variables and
// the user's time zone name. Nothing is cached: every call reads afresh.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace harbex_live {

inline constexpr std::array<std::string_view, 6> kUserAgents = {
    "Mozilla/5.0 (X11; Linux x86_64; rv:140.0) Gecko/20100101 Firefox/140.0",
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:138.0) Gecko/20100101 Firefox/138.0",
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 14.7; rv:139.0) Gecko/20100101 Firefox/139.0",
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 "
    "Safari/537.36",
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/132.0.0.0 Safari/537.36",
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/131.0.0.0 Safari/537.36",
};

// One of the six agents, drawn uniformly by a per-thread generator.
std::string random_ua();

// A uniform number in [0, 1) from the per-thread generator.
double random_unit();

// (language, region) from LC_ALL, then LANG; ("en", "US") when neither serves.
std::pair<std::string, std::string> system_locale();

// Splits at the first "_" or "-" into at most two pieces.
std::pair<std::string_view, std::optional<std::string_view>> parse_posix_locale(std::string_view s);

// The time zone name from TZ, "/etc/timezone", the "/etc/localtime" link,
// else "UTC".
std::string system_timezone();

// The same, from explicit sources (TZ value, the time zone file and the
// localtime link); what `system_timezone` runs on.
std::string timezone_from(const std::optional<std::string>& tz, const std::string& timezone_file,
                          const std::string& localtime_link);

}  // namespace harbex_live
