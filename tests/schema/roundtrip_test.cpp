// Every field of every service message, the frame and the response survives
// being written and read back: each record is filled with non-default values
// in every field (nested records a few levels deep, lists of two, maps of
// two), written with the test writer and decoded again.
#include <gtest/gtest.h>

#include <string>

#include "harbex_live/schema/schema.h"
#include "tests/schema/test_writer.h"

namespace sc = harbex_live::schema;

namespace {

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
  void operator()(std::uint32_t tag, const sc::Bytes& v) {
    mut(v) = {static_cast<std::uint8_t>(tag), 0, 0xff};
  }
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

TEST(SchemaRoundTrip, EveryFieldOfEveryServiceMessage) {
  std::size_t biggest = 0;
  for (std::size_t i = 0; i < sc::kMessageKindCount; ++i) {
    const auto kind = static_cast<sc::MessageKind>(i);
    auto blank = sc::decode_message(kind, {});
    ASSERT_TRUE(blank);
    std::visit(
        [&](auto& message) {
          Filler::fill(message, 3);
          const auto bytes = schema_test::encode(message);
          biggest = std::max(biggest, bytes.size());
          auto back = sc::decode_message(kind, bytes);
          ASSERT_TRUE(back) << sc::type_name(kind) << ": " << back.error().to_string();
          EXPECT_TRUE(std::get<std::decay_t<decltype(message)>>(*back) == message) << sc::type_name(kind);
        },
        *blank);
  }
  EXPECT_GT(biggest, 10000u);  // the fill really reached the deep records

  sc::WebcastResponse response;
  Filler::fill(response, 3);
  auto back = sc::decode<sc::WebcastResponse>(schema_test::encode(response));
  ASSERT_TRUE(back) << back.error().to_string();
  EXPECT_EQ(*back, response);

  // The frame's own writer and the test writer agree byte for byte.
  sc::WebcastPushFrame frame;
  Filler::fill(frame, 1);
  EXPECT_EQ(sc::encode_to_vec(frame), schema_test::encode(frame));
  auto frame_back = sc::decode<sc::WebcastPushFrame>(sc::encode_to_vec(frame));
  ASSERT_TRUE(frame_back);
  EXPECT_EQ(*frame_back, frame);
}

}  // namespace
