// A sweep over the whole schema description: every listed field of every
// type is sent once with a wire type it does not take, and the error must name
// exactly that type and field. The description is read here with a parser of
// the test's own, so that a tag or name slipped anywhere between the
// description and the generated readers shows up.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harbex_live/schema/record_by_name.h"
#include "harbex_live/schema/schema.h"
#include "tests/schema/wire_builder.h"

namespace sc = harbex_live::schema;
using namespace schema_test;

namespace {

struct FieldDesc {
  std::uint32_t tag;
  std::string name;
  std::string type;  // "int32", "string", "map<...>", a record name...
  bool repeated;
};

struct TypeDesc {
  std::string name;
  bool top;
  std::vector<std::string> methods;
  std::vector<FieldDesc> fields;
};

std::vector<TypeDesc> read_description() {
  std::vector<TypeDesc> out;
  const std::regex head(R"(^((?:(?:root|top|encode|view)\s+)*)message\s+(\w+)(.*)\{\s*$)");
  const std::regex field(R"(^\s*(repeated\s+)?(map<[^>]+>|\w+)\s+(\w+)\s*=\s*(\d+).*;.*$)");
  const std::regex also(R"re(also\s+"([^"]+)")re");
  for (const char* module : {"frames", "messages", "messages_ext", "types", "user", "gift_types", "linker"}) {
    std::ifstream in(std::string(VELMO_SCHEMA_DIR) + "/" + module + ".proto");
    EXPECT_TRUE(in) << module;
    std::string line;
    TypeDesc* current = nullptr;
    while (std::getline(in, line)) {
      std::smatch m;
      const auto first = line.find_first_not_of(' ');
      if (first == std::string::npos || line.compare(first, 2, "//") == 0) continue;
      if (!current && std::regex_match(line, m, head)) {
        out.push_back({m[2], m[1].str().find("top") != std::string::npos, {}, {}});
        current = &out.back();
        if (current->top) current->methods.push_back(current->name);
        const std::string rest = m[3];
        for (std::sregex_iterator it(rest.begin(), rest.end(), also), end; it != end; ++it) {
          current->methods.push_back((*it)[1]);
        }
      } else if (current && line.starts_with("}")) {
        current = nullptr;
      } else if (current && std::regex_match(line, m, field)) {
        current->fields.push_back({static_cast<std::uint32_t>(std::stoul(m[4])), m[3], m[2], m[1].matched});
      } else {
        ADD_FAILURE() << module << ": unread line: " << line;
      }
    }
  }
  return out;
}

bool is_number(const std::string& t) { return t == "int32" || t == "int64" || t == "uint64" || t == "bool"; }

TEST(SchemaSweep, EveryFieldRejectsAWrongWireTypeByName) {
  const auto types = read_description();
  std::size_t field_count = 0, top_count = 0;
  std::set<std::string> names;
  for (const auto& t : types) {
    names.insert(t.name);
    field_count += t.fields.size();
    top_count += t.top;
  }
  EXPECT_EQ(types.size(), 143u);
  EXPECT_EQ(names.size(), 143u);
  EXPECT_EQ(field_count, 903u);
  EXPECT_EQ(top_count, 64u);
  const auto known = sc::record_type_names();
  EXPECT_EQ(std::set<std::string>(known.begin(), known.end()), names);

  for (const auto& t : types) {
    for (const auto& f : t.fields) {
      std::string input;
      std::string want;
      if (is_number(f.type) && !f.repeated) {
        input = len(f.tag, "");
        want = "invalid wire type: LengthDelimited (expected Varint)";
      } else if (is_number(f.type)) {  // repeated numbers take 0 and 2
        input = fixed32(f.tag);
        want = "invalid wire type: ThirtyTwoBit (expected Varint)";
      } else {
        input = num(f.tag, 0);
        want = "invalid wire type: Varint (expected LengthDelimited)";
      }
      const std::string field_name = f.name == "type" ? "r#type" : f.name;
      // A valid field first, so the failure must come from this field's tag.
      const std::string prefix = num(536870911, 1);
      auto r = sc::decode_record_by_name(t.name, bytes(prefix + input));
      ASSERT_TRUE(r.has_value()) << t.name;
      ASSERT_FALSE(*r) << t.name << "." << f.name << " accepted a wrong wire type";
      EXPECT_EQ(r->error().description, want) << t.name << "." << f.name;
      EXPECT_EQ(r->error().to_string(), "failed to decode Protobuf message: " + t.name + "." + field_name + ": " + want)
          << t.name << "." << f.name;

      // The same field with its own wire type and an empty value is read.
      std::string good = is_number(f.type) && !f.repeated ? num(f.tag, 0) : len(f.tag, "");
      auto ok = sc::decode_record_by_name(t.name, bytes(good));
      EXPECT_TRUE(ok && *ok) << t.name << "." << f.name << ": " << (ok && !*ok ? ok->error().to_string() : "");

      // A service message goes through its method name too.
      for (const auto& method : t.methods) {
        const auto kind = sc::message_kind(method);
        ASSERT_TRUE(kind.has_value()) << method;
        EXPECT_EQ(sc::type_name(*kind), t.name);
        auto any = sc::decode_message(*kind, bytes(input));
        ASSERT_FALSE(any) << method;
        EXPECT_EQ(any.error().context,
                  (std::vector<std::pair<std::string_view, std::string_view>>{{t.name, field_name}}))
            << method;
      }
    }
  }
}

}  // namespace
