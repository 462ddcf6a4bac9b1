/*
 * Converts the playlist between its structs and its JSON document. Reading runs from the store
 * down through items to requesters, with Members fetching each field by its index in a key list;
 * one bad field at any depth yields nullopt for the whole document. Writing nests the same way,
 * except that an item is first written with an empty requester list and then filled. The playlist
 * store also uses that unfilled form to assemble its text, so the two must agree.
 */
#include "song_requests/song_request_records.h"

#include <array>
#include <span>

#include "store/json_members.h"

namespace velmo {
namespace {

using nlohmann::json;

// The order of these lists is part of the format: the readers below pass positions in them as
// plain numbers, and a record stored as a list is read by the same positions. Moving a key means
// changing the matching indexes.
constexpr std::array<const char*, 4> kRequesterKeys = {"username", "displayName", "profileImageUrl", "requestedAt"};
constexpr std::array<const char*, 12> kItemKeys = {"id",         "title",           "artist",    "normalizedTitle",
                                                   "requesters", "requestCount",    "source",    "status",
                                                   "confidence", "originalComment", "createdAt", "updatedAt"};
constexpr std::array<const char*, 3> kStoreKeys = {"seq", "items", "updatedAt"};

// The members of one record, given as an object (looked up by name) or as a
// list of exactly its members in declaration order.
class Members {
 public:
  // A store may thus come as an object or as [seq, items, updatedAt]; a list of two or four
  // elements is refused. Only a pointer to the value is kept, so the value must outlive the
  // result.
  static std::optional<Members> of(const json& value, std::span<const char* const> keys) {
    if (value.is_object() || (value.is_array() && value.size() == keys.size())) return Members(value, keys);
    return std::nullopt;
  }
  // The member at `index` of the declaration order, or nullptr when missing.
  const json* at(std::size_t index) const {
    // No bounds check is needed here, since of() has already matched the list's length to the
    // number of keys.
    if (value_->is_array()) return &(*value_)[index];
    const auto it = value_->find(keys_[index]);
    return it == value_->end() ? nullptr : &*it;
  }
  bool text(std::size_t index, std::string& out) const {
    const json* v = at(index);
    if (!v || !v->is_string()) return false;
    out = v->get<std::string>();
    return true;
  }
  // A missing member and one that json_i64 cannot turn into an integer both answer false, with
  // `out` left unchanged.
  bool integer(std::size_t index, std::int64_t& out) const {
    const json* v = at(index);
    if (!v) return false;
    const auto i = json_i64(*v);
    if (!i) return false;
    out = *i;
    return true;
  }

 private:
  Members(const json& value, std::span<const char* const> keys) : value_(&value), keys_(keys) {}
  const json* value_;
  std::span<const char* const> keys_;
};

std::optional<SongRequestRequester> read_requester(const json& value) {
  const auto m = Members::of(value, kRequesterKeys);
  if (!m) return std::nullopt;
  SongRequestRequester r;
  if (!m->text(0, r.username) || !m->text(1, r.display_name) || !m->text(2, r.profile_image_url) ||
      !m->integer(3, r.requested_at))
    return std::nullopt;
  return r;
}

std::optional<SongRequestItem> read_item(const json& value) {
  const auto m = Members::of(value, kItemKeys);
  if (!m) return std::nullopt;
  SongRequestItem item;
  // Indexes 4 and 8, the requesters and the confidence, are left to the steps below because they
  // are not plain required texts or integers. The status is taken as any text, and the count is
  // not compared with the list.
  if (!m->text(0, item.id) || !m->text(1, item.title) || !m->text(2, item.artist) ||
      !m->text(3, item.normalized_title) || !m->integer(5, item.request_count) || !m->text(6, item.source) ||
      !m->text(7, item.status) || !m->text(9, item.original_comment) || !m->integer(10, item.created_at) ||
      !m->integer(11, item.updated_at))
    return std::nullopt;
  const json* requesters = m->at(4);
  if (!requesters || !requesters->is_array()) return std::nullopt;
  for (const auto& r : *requesters) {
    auto requester = read_requester(r);
    if (!requester) return std::nullopt;
    item.requesters.push_back(std::move(*requester));
  }
  // Missing and null both leave the confidence unset, while a text such as "0.9" rejects the item.
  // An integer 1 is accepted and read as 1.0.
  if (const json* confidence = m->at(8); confidence && !confidence->is_null()) {
    if (!confidence->is_number()) return std::nullopt;
    item.confidence = confidence->get<double>();
  }
  return item;
}

}  // namespace

// Members are set one by one: a requested song may carry thousands of
// requesters, and a braced list would build every member as a pair first.
json to_json(const SongRequestRequester& r) {
  json out = json::object();
  out["username"] = r.username;
  out["displayName"] = r.display_name;
  out["profileImageUrl"] = r.profile_image_url;
  out["requestedAt"] = r.requested_at;
  return out;
}

json to_json(const SongRequestItem& item) {
  json out = to_json_without_requesters(item);
  // get_ref throws unless the member is an array, so this relies on to_json_without_requesters
  // having put one there.
  auto& requesters = out["requesters"].get_ref<json::array_t&>();
  requesters.reserve(item.requesters.size());
  for (const auto& r : item.requesters) requesters.push_back(to_json(r));
  return out;
}

// item_text in the playlist store searches this object's text for the empty "requesters" list and
// splices the kept texts into it. Without that list it falls back to writing the whole item
// through to_json.
json to_json_without_requesters(const SongRequestItem& item) {
  return json{{"id", item.id},
              {"title", item.title},
              {"artist", item.artist},
              {"normalizedTitle", item.normalized_title},
              {"requesters", json::array()},
              {"requestCount", item.request_count},
              {"source", item.source},
              {"status", item.status},
              {"confidence", item.confidence ? json(*item.confidence) : json(nullptr)},
              {"originalComment", item.original_comment},
              {"createdAt", item.created_at},
              {"updatedAt", item.updated_at}};
}

// document_text in the playlist store writes these three members by hand, so a member added,
// renamed or dropped here must be changed there too.
json to_json(const SongRequestStore& store) {
  json items = json::array();
  for (const auto& item : store.items) items.push_back(to_json(item));
  return json{{"seq", store.seq}, {"items", std::move(items)}, {"updatedAt", store.updated_at}};
}

// Object members outside the key lists are not looked at, so they do not make a document
// unreadable, but they are gone after the next save. An empty "items" list is valid.
std::optional<SongRequestStore> read_song_request_store(const json& value) {
  const auto m = Members::of(value, kStoreKeys);
  if (!m) return std::nullopt;
  SongRequestStore store;
  if (!m->integer(0, store.seq) || !m->integer(2, store.updated_at)) return std::nullopt;
  const json* items = m->at(1);
  if (!items || !items->is_array()) return std::nullopt;
  for (const auto& i : *items) {
    auto item = read_item(i);
    if (!item) return std::nullopt;
    store.items.push_back(std::move(*item));
  }
  return store;
}

}  // namespace velmo
