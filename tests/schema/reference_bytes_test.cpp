// Bytes written by the reference encoder: libprotobuf code made from our own
// schema description fills every message the same way the record filler
// fills our records (every field kind, users and other records nested three
// levels, maps with integer and text keys, lists of numbers, texts, bytes and
// records) and writes them; our reader must give back exactly the filled
// record. The number lists are written packed and, from a second description,
// unpacked, which a reader must accept alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "harbex_live/schema/schema.h"
#include "tests/schema/record_filler.h"

namespace sc = harbex_live::schema;
namespace pb = google::protobuf;
using schema_test::Filler;

namespace {

// fill, fill_map and fill_list call one another, hence this declaration. depth counts the nested
// levels still allowed: at 0 numbers, texts and bytes are still set, but record fields, lists of
// records and maps of records stay unset. Each value must equal what Filler puts in the same
// field, since the tests compare whole records.
void fill(pb::Message& message, int depth);

// Map entries as the record filler chooses them.
void fill_map(pb::Message& message, const pb::FieldDescriptor* field, int depth) {
  const auto* reflection = message.GetReflection();
  const auto* key = field->message_type()->map_key();
  const auto* value = field->message_type()->map_value();
  // Appends one entry through the repeated-message view of the map field. The argument's exact
  // type picks the key setter at compile time, so callers pass std::int64_t or std::string; a
  // plain 0 or "x" would take the wrong branch.
  auto add = [&](auto key_value) -> pb::Message& {
    pb::Message* entry = reflection->AddMessage(&message, field);
    if constexpr (std::is_same_v<decltype(key_value), std::int64_t>)
      entry->GetReflection()->SetInt64(entry, key, key_value);
    else
      entry->GetReflection()->SetString(entry, key, key_value);
    return *entry;
  };
  // Text maps are filled even at depth 0, because this branch returns before the depth check. The
  // first two pairs have an empty key and an empty value, which must both survive reading.
  if (value->cpp_type() == pb::FieldDescriptor::CPPTYPE_STRING) {
    for (const auto& [k, v] : {std::pair<std::string, std::string>{"", "v"}, {"k", ""}, {"key", "value"}}) {
      pb::Message& entry = add(k);
      entry.GetReflection()->SetString(&entry, value, v);
    }
    return;
  }
  // A fatal assertion returns from the current function only, so the caller goes on with its next
  // field. It also needs a void function, which is why the fill functions return nothing.
  ASSERT_EQ(value->cpp_type(), pb::FieldDescriptor::CPPTYPE_MESSAGE) << field->full_name();
  if (depth == 0) return;
  auto fill_value = [&](pb::Message& entry) { fill(*entry.GetReflection()->MutableMessage(&entry, value), depth - 1); };
  if (key->cpp_type() == pb::FieldDescriptor::CPPTYPE_INT64) {
    fill_value(add(std::int64_t{0}));
    fill_value(add(std::int64_t{-5}));
  } else {
    fill_value(add(std::string()));
    fill_value(add(std::string("x")));
  }
}

void fill_list(pb::Message& message, const pb::FieldDescriptor* field, int depth) {
  const auto* r = message.GetReflection();
  switch (field->cpp_type()) {
    case pb::FieldDescriptor::CPPTYPE_INT32:
      // As int32 varints these take one, ten and two bytes: a negative value is sign-extended to
      // 64 bits before it is written.
      for (std::int32_t v : {1, -2, 300}) r->AddInt32(&message, field, v);
      return;
    case pb::FieldDescriptor::CPPTYPE_INT64:
      // The zero in the middle has to be kept, since dropping a default inside a list would change
      // its length. The last value needs more than 32 bits.
      for (std::int64_t v : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1} << 40}) r->AddInt64(&message, field, v);
      return;
    case pb::FieldDescriptor::CPPTYPE_STRING:
      if (field->type() == pb::FieldDescriptor::TYPE_BYTES) {
        r->AddString(&message, field, "");
        r->AddString(&message, field, "\x01\x02");
      } else {
        r->AddString(&message, field, "a");
        r->AddString(&message, field, "");
      }
      return;
    case pb::FieldDescriptor::CPPTYPE_MESSAGE:
      // At depth 0 the list stays empty, without even the empty entry added below.
      if (depth == 0) return;
      fill(*r->AddMessage(&message, field), depth - 1);
      r->AddMessage(&message, field);  // an empty entry is kept as one
      return;
    default:
      // List kinds without a rule, such as bool or uint64, fail by field name here rather than
      // being silently left out of the comparison.
      FAIL() << "no list rule for " << field->full_name();
  }
}

void fill(pb::Message& message, int depth) {
  const auto* descriptor = message.GetDescriptor();
  const auto* r = message.GetReflection();
  for (int i = 0; i < descriptor->field_count(); ++i) {
    const auto* field = descriptor->field(i);
    // The field number goes into most of the values below, so two fields of one kind read into
    // each other's place would compare unequal.
    const auto tag = static_cast<std::uint32_t>(field->number());
    // Has to come before the is_repeated test, because a map field also counts as repeated and
    // would otherwise be filled as a list of entry records.
    if (field->is_map()) {
      fill_map(message, field, depth);
      continue;
    }
    if (field->is_repeated()) {
      fill_list(message, field, depth);
      continue;
    }
    switch (field->cpp_type()) {
      case pb::FieldDescriptor::CPPTYPE_INT32:
        // Field 3 gets -3007. The cast comes before the minus sign, as negating the unsigned tag
        // would wrap around.
        r->SetInt32(&message, field, -static_cast<std::int32_t>(tag) * 1000 - 7);
        break;
      case pb::FieldDescriptor::CPPTYPE_INT64:
        // Field 1 gets 34359738371, which a reader that kept only 32 bits would cut down to 3.
        r->SetInt64(&message, field, (std::int64_t{tag} << 35) + 3);
        break;
      case pb::FieldDescriptor::CPPTYPE_UINT64:
        r->SetUInt64(&message, field, UINT64_MAX - tag);
        break;
      case pb::FieldDescriptor::CPPTYPE_BOOL:
        r->SetBool(&message, field, true);
        break;
      case pb::FieldDescriptor::CPPTYPE_STRING:
        // The bytes value holds a zero byte and 0xff, which is not valid UTF-8, so it survives
        // only if read by length and not as text. The text value ends in a two-byte UTF-8
        // character.
        if (field->type() == pb::FieldDescriptor::TYPE_BYTES)
          r->SetString(&message, field, std::string{static_cast<char>(tag & 0xff), '\0', '\xff'});
        else
          r->SetString(&message, field, "t" + std::to_string(tag) + " \xc3\xa9");
        break;
      case pb::FieldDescriptor::CPPTYPE_MESSAGE:
        // MutableMessage makes the field present, so at depth 0 it must not be called: the field
        // would then be written as an empty record instead of being absent.
        if (depth > 0) fill(*r->MutableMessage(&message, field), depth - 1);
        break;
      default:
        FAIL() << "no rule for " << field->full_name();
    }
  }
}

// The bytes libprotobuf writes for the type, filled to `depth`, from the
// description of `package`.
std::string reference_bytes(const std::string& package, std::string_view type, int depth) {
  const auto* descriptor =
      pb::DescriptorPool::generated_pool()->FindMessageTypeByName(package + "." + std::string(type));
  // ASSERT_NE cannot be used in a function that returns a string, so the failure is recorded here
  // and the next line leaves before the null descriptor is used.
  EXPECT_NE(descriptor, nullptr) << type;
  if (!descriptor) return {};
  // The factory keeps the prototype; the object made by New belongs to the caller, hence the
  // unique_ptr.
  std::unique_ptr<pb::Message> message(pb::MessageFactory::generated_factory()->GetPrototype(descriptor)->New());
  fill(*message, depth);
  std::string bytes;
  EXPECT_TRUE(message->SerializeToString(&bytes)) << type;
  return bytes;
}

// Only a view: the string must outlive it. A temporary passed straight into a decode call lives
// until that full expression ends.
std::span<const std::uint8_t> as_span(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

TEST(SchemaReferenceBytes, EveryServiceMessagePackedAndUnpacked) {
  std::size_t differing = 0;
  for (std::size_t i = 0; i < sc::kMessageKindCount; ++i) {
    const auto kind = static_cast<sc::MessageKind>(i);
    // Decoding no bytes gives a blank record of the right type inside the variant, which the visit
    // then fills in place. Its depth must match the one given to reference_bytes.
    auto expected = sc::decode_message(kind, {});
    ASSERT_TRUE(expected);
    std::visit([](auto& record) { Filler::fill(record, 3); }, *expected);
    const std::string packed = reference_bytes("refpb", sc::type_name(kind), 3);
    const std::string unpacked = reference_bytes("refpb_unpacked", sc::type_name(kind), 3);
    // Empty input decodes without error, so a type that wrote nothing is stopped here.
    ASSERT_FALSE(packed.empty()) << sc::type_name(kind);
    // A type without number lists gives the same bytes both ways, so only the total over all kinds
    // is checked at the end.
    if (packed != unpacked) ++differing;
    for (const auto* bytes : {&packed, &unpacked}) {
      auto read = sc::decode_message(kind, as_span(*bytes));
      ASSERT_TRUE(read) << sc::type_name(kind) << ": " << read.error().to_string();
      EXPECT_TRUE(*read == *expected) << sc::type_name(kind) << (bytes == &packed ? " packed" : " unpacked");
    }
  }
  EXPECT_GT(differing, 0u);  // the unpacked description really wrote lists differently
}

TEST(SchemaReferenceBytes, ResponseAndFrame) {
  sc::WebcastResponse response;
  Filler::fill(response, 3);
  for (const char* package : {"refpb", "refpb_unpacked"}) {
    auto read = sc::decode<sc::WebcastResponse>(as_span(reference_bytes(package, "WebcastResponse", 3)));
    ASSERT_TRUE(read) << package << ": " << read.error().to_string();
    EXPECT_EQ(*read, response) << package;
  }
  sc::WebcastPushFrame frame;
  Filler::fill(frame, 1);
  // The depth of 1 matches the Filler call above; a different depth could leave nested fields set
  // on one side only.
  auto read = sc::decode<sc::WebcastPushFrame>(as_span(reference_bytes("refpb", "WebcastPushFrame", 1)));
  ASSERT_TRUE(read) << read.error().to_string();
  EXPECT_EQ(*read, frame);
}

}  // namespace
