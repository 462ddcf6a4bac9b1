#include "game_dock/dock_audio_lease.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "store/json_members.h"
#include "store/saturating.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

// The client id as a lease is stored under it: trimmed, then cut to its
// first 96 code points.
std::string lease_client_id(const json& body) {
  return cut_chars(trim(json_text_member(body, "clientId").value_or("")), kDockAudioClientIdChars);
}

std::string lease_client_type(const json& body) {
  const std::string type = trim(json_text_member(body, "clientType").value_or("url"));
  return type == "main" || type == "dialog" ? type : "url";
}

// The dock window plays first, then the main window, then every other page.
int type_rank(const std::string& type) {
  if (type == "dialog") return 0;
  if (type == "main") return 1;
  return 2;
}

// The owner among live leases: best type, then the earliest claimer, so two
// pages of one type that both keep claiming cannot take turns losing; then
// the client id decides.
const DockAudioLease& lease_owner(const DockAudioLeaseState& leases) {
  auto key = [](const DockAudioLease& l) {
    return std::tuple<int, std::int64_t, const std::string&>(type_rank(l.client_type), l.first_seen, l.client_id);
  };
  auto owner = std::min_element(leases.begin(), leases.end(),
                                [&](const auto& a, const auto& b) { return key(a.second) < key(b.second); });
  return owner->second;
}

}  // namespace

DResult<json> claim_dock_audio_lease(DockAudioLeases& leases, Clock& clock, const json& body) {
  const std::string id = lease_client_id(body);
  if (id.empty()) return json{{"canPlay", false}, {"error", "missing-client-id"}, {"ok", false}};
  const std::string type = lease_client_type(body);
  const std::int64_t now = now_ms(clock);

  auto lock = leases.lock(kDockAudioLockFailed);
  if (!lock) return fail(lock.error());
  auto& map = **lock;
  std::erase_if(map, [&](const auto& entry) { return now - entry.second.last_seen > kDockAudioLeaseMs; });
  auto [it, created] = map.try_emplace(id);
  DockAudioLease& lease = it->second;
  if (created) lease.first_seen = now;
  lease.client_id = id;
  lease.client_type = type;
  lease.last_seen = now;

  const DockAudioLease& owner = lease_owner(map);
  return json{{"canPlay", owner.client_id == id},
              {"clientId", id},
              {"clientType", type},
              {"expiresAt", saturating_add(now, kDockAudioLeaseMs)},
              {"ok", true},
              {"ownerClientId", owner.client_id},
              {"ownerClientType", owner.client_type}};
}

DResult<json> release_dock_audio_lease(DockAudioLeases& leases, const json& body) {
  const std::string id = lease_client_id(body);
  if (id.empty()) return json{{"ok", true}};
  auto lock = leases.lock(kDockAudioLockFailed);
  if (!lock) return fail(lock.error());
  (*lock)->erase(id);
  return json{{"ok", true}};
}

}  // namespace velmo
