#pragma once
// What the user typed turned into a user name, and the live client's error
// texts turned into the Indonesian messages the connector page shows.
#include <string>
#include <string_view>

namespace velmo {

// Cleans a typed user name: blanks and leading "@" go, a pasted profile
// address of the live service's web site is cut down to the name, and
// "/live...", a query and a fragment are dropped. Possibly empty.
std::string clean_tiktok_username(std::string_view text);
// The same with an explicit web host (the build setting in the form above).
std::string clean_tiktok_username(std::string_view text, std::string_view web_host);

// The Indonesian message for an error text of the live client; texts that no
// rule recognises are answered unchanged.
std::string explain_tiktok_connect_error(std::string_view text);
std::string explain_tiktok_connect_error(std::string_view text, std::string_view web_domain);

}  // namespace velmo
