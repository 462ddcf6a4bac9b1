#pragma once
// Fills a record with non-default values in every field, each chosen from the
// field's tag: nested records down to `depth` levels, lists of two (one filled
// entry and one empty), maps of two or three. The reference-bytes test fills
// libprotobuf messages by the same rule.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "harbex_live/schema/gen/visit_fields.h"
#include "harbex_live/schema/schema.h"

namespace schema_test {

namespace sc = harbex_live::schema;

template <class T>
T& mut(const T& v) {
  return const_cast<T&>(v);  // the records filled here are never const
}

struct Filler {
  int depth;

  void operator()(std::uint32_t tag, const std::int32_t& v) { mut(v) = -static_cast<std::int32_t>(tag) * 1000 - 7; }
  void operator()(std::uint32_t tag, const std::int64_t& v) { mut(v) = (std::int64_t{tag} << 35) + 3; }
  void operator()(std::uint32_t tag, const std::uint64_t& v) { mut(v) = UINT64_MAX - tag; }
  void operator()(std::uint32_t, const bool& v) { mut(v) = true; }
  void operator()(std::uint32_t tag, const std::string& v) { mut(v) = "t" + std::to_string(tag) + " \xc3\xa9"; }
  void operator()(std::uint32_t tag, const sc::Bytes& v) { mut(v) = {static_cast<std::uint8_t>(tag), 0, 0xff}; }
  void operator()(std::uint32_t, const std::vector<std::int32_t>& v) { mut(v) = {1, -2, 300}; }
  void operator()(std::uint32_t, const std::vector<std::int64_t>& v) { mut(v) = {-1, 0, 1ll << 40}; }
  void operator()(std::uint32_t, const std::vector<std::string>& v) { mut(v) = {"a", ""}; }
  void operator()(std::uint32_t, const std::vector<sc::Bytes>& v) { mut(v) = {{}, {1, 2}}; }
  template <class T>
  void operator()(std::uint32_t, const sc::Opt<T>& v) {
    if (depth > 0) fill(mut(v).emplace(), depth - 1);
  }
  template <class T>
  void operator()(std::uint32_t, const std::vector<T>& v) {
    if (depth == 0) return;
    fill(mut(v).emplace_back(), depth - 1);
    mut(v).emplace_back();  // an empty entry is kept as one
  }
  template <class V>
  void operator()(std::uint32_t, const std::map<std::int64_t, V>& m) {
    if (depth > 0) {
      fill(mut(m)[0], depth - 1);
      fill(mut(m)[-5], depth - 1);
    }
  }
  void operator()(std::uint32_t, const std::map<std::string, std::string>& m) {
    mut(m) = {{"", "v"}, {"k", ""}, {"key", "value"}};
  }
  template <class V>
  void operator()(std::uint32_t, const std::map<std::string, V>& m) {
    if (depth > 0) {
      fill(mut(m)[""], depth - 1);
      fill(mut(m)["x"], depth - 1);
    }
  }

  template <class T>
  static void fill(T& record, int depth) {
    Filler f{depth};
    visit_fields(record, f);
  }
};

}  // namespace schema_test
