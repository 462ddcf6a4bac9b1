// Every field of every service message, the frame and the response survives
// being written and read back: each record is filled with non-default values
// in every field (nested records a few levels deep, lists of two, maps of
// two), written with the test writer and decoded again.
#include <gtest/gtest.h>

#include <string>

#include "harbex_live/schema/schema.h"
#include "tests/schema/record_filler.h"
#include "tests/schema/test_writer.h"

namespace sc = harbex_live::schema;
using schema_test::Filler;

namespace {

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
