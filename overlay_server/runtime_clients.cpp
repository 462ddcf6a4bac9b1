/*
 * Keeps a registry of the local server's recent clients and turns it into a JSON listing.
 * Recording a request first removes expired records, then finds or creates the one for its key and
 * refreshes it, with the query masked before it is stored. The listing copies the records that are
 * still recent and works out ages and rates from the copies. Both sides reach the shared map
 * through its lock and take the time from the application's clock.
 */
#include "overlay_server/runtime_clients.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <vector>

#include "overlay_server/local_server_state.h"
#include "routes/http_text.h"
#include "routes/request_helpers.h"
#include "store/store_state.h"
#include "store/text.h"

namespace velmo {
namespace {

// The listing's own route is left out, so polling the registry does not add entries to it.
bool is_recorded_path(std::string_view path) {
  return path == "/" || (path.starts_with("/api/") && path != "/api/runtime/clients") || path.starts_with("/overlay") ||
         path.starts_with("/dock-control");
}

// Matches the words anywhere in the name and in any ASCII case, so "apiKey" and "access_token" are
// secret, and so is a harmless "monkey".
bool is_secret_name(std::string_view name) {
  static constexpr std::array<std::string_view, 7> kWords{"token",   "key",        "secret",       "password",
                                                          "license", "credential", "authorization"};
  const std::string lowered = ascii_lower(name);
  return std::any_of(kWords.begin(), kWords.end(),
                     [&](std::string_view w) { return lowered.find(w) != std::string::npos; });
}

// A record's key and route never keep more of a path than this, and a query
// is cut to it before it is looked at, so a client sending huge targets cannot
// make the registry grow.
constexpr std::size_t kRuntimeClientTextBytes = 512;

// Drops the record seen longest ago.
void drop_oldest(std::map<std::string, RuntimeClientRecord>& clients) {
  const auto oldest = std::min_element(clients.begin(), clients.end(), [](const auto& a, const auto& b) {
    return a.second.last_seen_ms < b.second.last_seen_ms;
  });
  if (oldest != clients.end()) clients.erase(oldest);
}

}  // namespace

std::string mask_url_user_info(std::string_view text) {
  std::string out;
  std::size_t from = 0;
  while (true) {
    const auto scheme_end = text.find("://", from);
    if (scheme_end == std::string_view::npos) break;
    const std::size_t authority = scheme_end + 3;
    const auto authority_end = std::min(text.find_first_of("/?#", authority), text.size());
    // The last "@" before the path, query or fragment ends the user info, so a password that
    // itself holds an "@" is hidden whole.
    const auto at = text.substr(authority, authority_end - authority).rfind('@');
    out.append(text.substr(from, authority - from));
    if (at != std::string_view::npos) {
      out += "***";
      // Continues at the "@" itself, so it is copied with the text that follows.
      from = authority + at;
    } else {
      from = authority;
    }
  }
  out.append(text.substr(from));
  return out;
}

// The limit counts characters, not bytes, and the ellipsis comes on top of it.
std::string truncate_for_runtime_client(std::string_view text, std::size_t n) {
  if (count_chars(text) <= n) return std::string(text);
  return cut_chars(text, n) + "\xE2\x80\xA6";
}

// Turns "token=abc&x=1" into "token=***&x=1". Names and values come out percent-decoded, a name
// with an empty value loses its "=", and pieces after the 24th are dropped.
std::string sanitize_runtime_client_query(std::string_view raw_query) {
  const std::string cut_query = cut_bytes(raw_query, kRuntimeClientTextBytes);
  const std::string_view query = cut_query;
  if (trim_white(query).empty()) return "";
  std::string out;
  std::size_t start = 0;
  for (int piece_no = 0; piece_no < 24; ++piece_no) {
    const auto amp = query.find('&', start);
    const auto piece = query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    const auto eq = piece.find('=');
    // Decoded before the secret test, so "%74oken" is recognized as "token".
    const std::string name = percent_decode(piece.substr(0, eq));
    const auto raw_value = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
    if (piece_no > 0) out += '&';
    out += name;
    if (!raw_value.empty()) {
      out += '=';
      // User info is masked before the cut to 80 characters; the other way round, the cut could
      // remove the "@" and leave part of a password showing.
      out += is_secret_name(name) ? std::string("***")
                                  : truncate_for_runtime_client(mask_url_user_info(percent_decode(raw_value)), 80);
    }
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return truncate_for_runtime_client(out, 180);
}

void record_runtime_client_request(platform::App& app, const LocalHttpRequest& request, std::string_view peer_addr,
                                   std::string_view peer_ip, std::string_view local_addr) {
  if (!is_recorded_path(request.path)) return;
  const auto state = app.state<LocalServerState>();
  if (!state) return;
  auto lock = state->runtime_clients.lock_unless_broken();
  if (!lock) return;
  auto& clients = **lock;
  const std::int64_t now = now_ms(app.clock());
  // Expired records go before the size check below, so they never cost a live client its place.
  std::erase_if(clients, [&](const auto& kv) { return now - kv.second.last_seen_ms > kRuntimeClientExpiryMs; });

  const auto ua = request.headers.find("user-agent");
  const std::string user_agent =
      ua == request.headers.end() ? std::string("unknown") : truncate_for_runtime_client(ua->second, 160);
  const std::string route = cut_bytes(request.path, kRuntimeClientTextBytes);
  std::string key = request.method;
  key += '|';
  key += route;
  key += '|';
  key += peer_ip;
  key += '|';
  // The key holds the IP without the port, so a client's new connections share one record. User
  // agents that differ only after their first 96 characters share one as well, and the record
  // keeps the first one's text.
  key += truncate_for_runtime_client(user_agent, 96);
  std::string query = sanitize_runtime_client_query(request.query);

  // Only a new key needs room; a known client is updated in a full registry without pushing
  // another out.
  if (clients.size() >= kMaxRuntimeClients && !clients.contains(key)) drop_oldest(clients);
  auto [it, inserted] = clients.try_emplace(std::move(key));
  auto& record = it->second;
  if (inserted) {
    record.method = request.method;
    record.route = route;
    record.user_agent = user_agent;
    record.first_seen_ms = now;
    record.request_count = 1;
  } else {
    record.request_count += 1;
  }
  // These fields follow the latest request, while the ones set on insertion stay as the first
  // request left them.
  record.query = std::move(query);
  record.remote_addr = std::string(peer_addr);
  record.local_addr = std::string(local_addr);
  record.last_seen_ms = now;
}

DResult<nlohmann::json> runtime_clients_value(platform::App& app) {
  const auto state = app.state<LocalServerState>();
  const auto store = app.state<StoreState>();
  if (!state || !store) return fail(kRuntimeClientsLockFailed);
  const std::int64_t now = now_ms(app.clock());
  std::error_code ec;
  const auto size = std::filesystem::file_size(store->data_dir / "velmo.db", ec);
  // An unreadable size is reported as 0 and does not fail the listing.
  const std::uint64_t db_size = ec ? 0 : static_cast<std::uint64_t>(size);
  const std::int64_t active = state->active_connections.load();

  // Records are copied inside the inner block, so the lock is released before sorting and building
  // the JSON and requests being recorded do not wait for that.
  std::vector<RuntimeClientRecord> listed;
  {
    auto lock = state->runtime_clients.lock(kRuntimeClientsLockFailed);
    if (!lock) return fail(lock.error());
    for (const auto& [key, record] : **lock)
      if (now - record.last_seen_ms <= kRuntimeClientListingMs) listed.push_back(record);
  }
  std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.last_seen_ms > b.last_seen_ms; });

  auto clients = nlohmann::json::array();
  for (const auto& r : listed) {
    // At least 1 ms, so a record seen once does not divide by zero: it shows 60000 requests per
    // minute, while 30 requests over 60000 ms show 30.
    const double span = static_cast<double>(std::max<std::int64_t>(r.last_seen_ms - r.first_seen_ms, 1));
    clients.push_back({
        {"method", r.method},
        {"route", r.route},
        {"query", r.query},
        {"userAgent", r.user_agent},
        {"remoteAddr", r.remote_addr},
        {"localAddr", r.local_addr},
        {"firstSeenMs", r.first_seen_ms},
        {"lastSeenMs", r.last_seen_ms},
        {"requestCount", r.request_count},
        {"ageMs", now - r.first_seen_ms},
        {"idleMs", now - r.last_seen_ms},
        {"requestRatePerMinute", static_cast<double>(r.request_count) * 60000.0 / span},
    });
  }
  return nlohmann::json{
      {"ok", true},
      {"generatedAt", now},
      {"ttlMs", kRuntimeClientListingMs},
      {"activeConnections", active},
      {"dbSizeBytes", db_size},
      {"clientCount", static_cast<std::uint64_t>(listed.size())},
      {"clients", std::move(clients)},
  };
}

}  // namespace velmo
