// The reader of outside JSON texts: exactly one value over the whole byte
// range, JSON white space only around it, and a bounded nesting depth.
#include <gtest/gtest.h>

#include <string>

#include "store/json_text.h"

namespace velmo {
namespace {

using nlohmann::json;
using namespace std::string_literals;

// A depth of 3 gives [[[]]]: the innermost array is empty and the nesting equals depth.
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A depth of 2 gives {"a":{"a":1}}; the number inside adds no level, so the nesting equals depth
// here too.
std::string nested_objects(std::size_t depth) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += R"({"a":)";
  text += "1";
  return text + std::string(depth, '}');
}

TEST(JsonText, ReadsExactlyOneValueOverTheWholeText) {
  struct Case {
    const char* name;
    std::string text;
    json value;         // when accepted
    std::string error;  // the Json error's text; "*" for the library's own
  };
  const Case cases[] = {
      {"one object", R"({"a":1})", json{{"a", 1}}, ""},
      {"white space around", " \n\t\r{\"a\":1} \r\n\t ", json{{"a", 1}}, ""},
      {"scalar", "\"text\"", json("text"), ""},
      {"NUL then bytes", "{\"a\":1}\0junk"s, {}, "NUL byte at line 1 column 8"},
      {"NUL alone", "\0"s, {}, "NUL byte at line 1 column 1"},
      {"NUL inside a string", "[\"a\0b\"]"s, {}, "NUL byte at line 1 column 4"},
      {"byte-order mark", "\xEF\xBB\xBF{\"a\":1}", {}, "expected value at line 1 column 1"},
      {"second value", R"({"a":1} {"b":2})", {}, "*"},
      {"trailing bytes", R"({"a":1}x)", {}, "*"},
      {"empty", "", {}, "expected value at line 1 column 1"},
      {"blank", " \n ", {}, "expected value at line 2 column 2"},
      {"an HTML page", "\n  <!DOCTYPE html><html></html>", {}, "expected value at line 2 column 3"},
      {"form feed is no JSON white space", "\f1", {}, "expected value at line 1 column 1"},
      {"cut short", R"({"a":)", {}, "*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = read_json_text(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(r) << r.error().display();
      EXPECT_EQ(*r, c.value);
      continue;
    }
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, DesktopError::Kind::Json);
    // The library's own wording is not pinned, only that some text comes back.
    if (c.error == "*")
      EXPECT_FALSE(r.error().display().empty());
    else
      EXPECT_EQ(r.error().display(), c.error);
  }
}

TEST(JsonText, NestingIsLimitedTo128Levels) {
  const std::string too_deep = "nesting deeper than 128 levels";
  EXPECT_TRUE(read_json_text(nested_arrays(128)));
  EXPECT_TRUE(read_json_text(nested_objects(128)));
  EXPECT_TRUE(read_json_text("[" + nested_objects(127) + "]"));
  // Arrays and objects count towards one limit: an array around 127 objects makes 128 levels and
  // passes, around 128 objects it makes 129 and fails. The last text is also cut short, but it
  // goes too deep before it ends, so the depth error is the one expected.
  for (const std::string& text : {nested_arrays(129), nested_objects(129), "[" + nested_objects(128) + "]",
                                  nested_arrays(100000), "[1," + nested_arrays(200) + ",2"}) {
    auto r = read_json_text(text);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, DesktopError::Kind::Json);
    EXPECT_EQ(r.error().display(), too_deep);
  }
}

}  // namespace
}  // namespace velmo
