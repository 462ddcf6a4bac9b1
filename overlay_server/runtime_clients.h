#pragma once
// The registry of pages seen polling the local server (browser sources, the
// dock page, the program's own pages), so the dashboard can show who polls,
// how often and from where. Secret-looking query values are never kept.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "routes/local_http.h"
#include "store/desktop_error.h"

namespace velmo {

inline constexpr std::int64_t kRuntimeClientExpiryMs = 90'000;
inline constexpr std::int64_t kRuntimeClientListingMs = 30'000;
// The registry keeps at most this many clients; a new one beyond it pushes
// out the one seen longest ago.
inline constexpr std::size_t kMaxRuntimeClients = 256;

// Records a page or API request (other paths are ignored); never fails. The
// route is cut to 512 bytes (on a code-point boundary).
void record_runtime_client_request(platform::App& app, const LocalHttpRequest& request, std::string_view peer_addr,
                                   std::string_view peer_ip, std::string_view local_addr);

// The clients seen in the last 30 s, newest first, with the server's open
// connections and the database size.
DResult<nlohmann::json> runtime_clients_value(platform::App& app);

// The query, first cut to 512 bytes, with at most 24 parameters, values of
// secret-looking names as "***", other values decoded with the user-info of
// any URL in them masked and cut to 80 characters, all cut to 180.
std::string sanitize_runtime_client_query(std::string_view query);

// The text with the user-info of every URL in it ("https://user:pass@host")
// replaced by "***", as a secret query value is.
std::string mask_url_user_info(std::string_view text);

// At most `n` characters; a longer text gets "…" after its first n.
std::string truncate_for_runtime_client(std::string_view text, std::size_t n);

}  // namespace velmo
