// The signature check of a catalog entry and the runtime compatibility of its payload.
#include <gtest/gtest.h>

#include <string>

#include "packages/package_signature.h"
#include "tests/packages/package_builder.h"

namespace velmo {
namespace {

using nlohmann::json;
using testing::signed_entry;
using testing::test_public_key_hex;
using testing::test_sign_hex;

// The tests sign this exact text at run time, so its content may change without new signatures. It
// has to keep the word "neon", because the changed-byte case looks it up and writes at the
// position found.
const std::string kSigned = R"({"v":1,"packageId":"neon","version":"1.0.0"})";

// The detour through unsigned char is needed because std::toupper is undefined for negative char
// values.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Pairs a text with a signature without checking that they belong together, so the same helper
// builds both the valid entries and the mismatched ones.
json holder(const std::string& text, const std::string& signature) {
  return json{{"signed", text}, {"signature", signature}};
}

// Blanks around the digits are dropped, blanks between them are refused, and an empty text is a
// valid empty result, not a refusal. Of the refused texts only "abc" has an odd length. The others
// have an even number of bytes, so a length check alone would let them through.
TEST(DecodeHex, EvenHexDigitsOnly) {
  EXPECT_EQ(decode_hex(" 00aBff \n"), (std::vector<std::uint8_t>{0x00, 0xab, 0xff}));
  EXPECT_EQ(decode_hex(""), std::vector<std::uint8_t>{});
  for (const char* bad : {"abc", "0g", "0x00", "00 11", "\xc3\xa9\xc3\xa9", "-1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(decode_hex(bad));
  }
}

// The four texts that may be surrounded by blanks are the payload, the signature, the algorithm
// and the key. The hex ones may also be in upper case.
TEST(VerifyOverlayPackageSignature, AcceptsTheSignedPayloadWhereverItStands) {
  const std::string sig = test_sign_hex(kSigned);
  const json manifest = holder(kSigned, sig);
  json with_alg = manifest;
  with_alg["signatureAlg"] = " ed25519 ";
  json fallback_alg = manifest;
  // A blank first spelling counts as absent, so the second spelling decides. Were the blank taken
  // as a name, this entry would be refused as an unsupported algorithm.
  fallback_alg["signatureAlg"] = " ";
  fallback_alg["signature_alg"] = "ed25519";
  // The signature belongs to the text without the blanks, so this entry passes only if the payload
  // is trimmed before the signature is checked. The refusal case with a trailing newline is the
  // counterpart: there the newline was signed, and trimming makes the signature wrong.
  json padded = holder("\n  " + kSigned + " \t", "  " + upper(sig) + " ");
  const std::pair<const char*, json> cases[] = {
      {"inside manifest", json{{"manifest", manifest}}},         {"top level", manifest},
      {"spelled with blanks", json{{"manifest", with_alg}}},     {"second spelling", json{{"manifest", fallback_alg}}},
      {"blanks and upper-case hex", json{{"manifest", padded}}},
  };
  for (const auto& [name, entry] : cases) {
    SCOPED_TRACE(name);
    auto payload = verify_overlay_package_signature(entry, test_public_key_hex());
    ASSERT_TRUE(payload) << payload.error().display();
    EXPECT_EQ(*payload, json::parse(kSigned));
  }
  EXPECT_TRUE(verify_overlay_package_signature(json{{"manifest", manifest}}, " " + upper(test_public_key_hex()) + " "));
}

// The expected text tells which step refused the entry, so a case that fails at another step than
// intended is noticed even though it is still refused.
TEST(VerifyOverlayPackageSignature, RefusalsAndTheirTexts) {
  const std::string key = test_public_key_hex();
  const std::string sig = test_sign_hex(kSigned);
  // Starts from a correctly signed entry and replaces or adds one member, which leaves that member
  // as the sole reason for the refusal.
  const auto with = [&](const char* member, json value) {
    json m = holder(kSigned, sig);
    m[member] = std::move(value);
    return json{{"manifest", m}};
  };
  // Signs whatever text it is given. With the right key such an entry passes the signature check,
  // so its refusal has to come from reading the payload or from its version.
  const auto signed_text = [](const std::string& text) {
    return json{{"manifest", holder(text, test_sign_hex(text))}};
  };
  // "neon" becomes "meon": same length and still valid JSON, so only the signature check can
  // notice.
  std::string changed = kSigned;
  changed[changed.find("neon")] = 'm';
  std::string flipped = sig;
  // Picks a digit that differs from the present one, whatever that is. The result stays 128 hex
  // digits, so it decodes and fails only in the verification.
  flipped[10] = flipped[10] == '0' ? '1' : '0';
  // Both have the right length, 32 and 64 bytes. The key and the first half of the signature are
  // the neutral point of the curve and the second half is zero, so the plain Ed25519 equation
  // holds for any message. The refusal therefore needs a check of the points themselves.
  const std::string small_order_key = "01" + std::string(62, '0');
  const std::string small_order_sig = "01" + std::string(126, '0');
  // Has the right number of digits, so it is refused as a point and not for its length.
  std::string not_on_curve = "02" + std::string(62, '0');
  struct Case {
    const char* name;
    json entry;
    std::string key;
    const char* text;
  };
  // A "manifest" member wins over the top level even when it is null or a text: the valid pair
  // beside it is not used. The version must be the JSON integer 1, so 1.0 and 1e0 are refused
  // although they are numerically equal.
  const Case cases[] = {
      {"no key", signed_text(kSigned), " ", "Public key overlay package belum dikonfigurasi."},
      {"manifest is a text", json{{"manifest", "x"}, {"signed", kSigned}, {"signature", sig}}, key,
       "Overlay package tidak memiliki signed payload."},
      {"manifest is null", json{{"manifest", nullptr}, {"signed", kSigned}, {"signature", sig}}, key,
       "Overlay package tidak memiliki signed payload."},
      {"blank signed", with("signed", " "), key, "Overlay package tidak memiliki signed payload."},
      {"no signature", with("signature", 5), key, "Overlay package tidak memiliki signature."},
      {"algorithm case", with("signatureAlg", "Ed25519"), key, "Algoritma signature overlay package tidak didukung."},
      {"other algorithm", with("signature_alg", "rsa"), key, "Algoritma signature overlay package tidak didukung."},
      {"short key", signed_text(kSigned), key.substr(2), "Public key overlay package tidak valid."},
      {"key not hex", signed_text(kSigned), "zz" + key.substr(2), "Public key overlay package tidak valid."},
      {"key off the curve", signed_text(kSigned), not_on_curve, "Public key overlay package tidak valid."},
      {"127 digits", with("signature", sig.substr(1)), key, "Signature overlay package tidak valid."},
      {"130 digits", with("signature", sig + "00"), key, "Signature overlay package tidak valid."},
      {"changed byte of the payload", with("signed", changed), key, "Signature overlay package tidak valid."},
      {"changed byte of the signature", with("signature", flipped), key, "Signature overlay package tidak valid."},
      {"signed with a trailing newline", json{{"manifest", holder(kSigned + "\n", test_sign_hex(kSigned + "\n"))}}, key,
       "Signature overlay package tidak valid."},
      {"small-order forgery", json{{"manifest", holder(kSigned, small_order_sig)}}, small_order_key,
       "Signature overlay package tidak valid."},
      {"not JSON", signed_text("v=1"), key, "Signed payload overlay package tidak bisa dibaca."},
      {"byte-order mark", signed_text("\xEF\xBB\xBF{\"v\":1}"), key,
       "Signed payload overlay package tidak bisa dibaca."},
      {"nested too deep", signed_text(R"({"v":1,"x":)" + std::string(128, '[') + std::string(128, ']') + "}"), key,
       "Signed payload overlay package tidak bisa dibaca."},
      {"v 1.0", signed_text(R"({"v":1.0})"), key, "Versi overlay package tidak dikenal."},
      {"v 1e0", signed_text(R"({"v":1e0})"), key, "Versi overlay package tidak dikenal."},
      {"v \"1\"", signed_text(R"({"v":"1"})"), key, "Versi overlay package tidak dikenal."},
      {"v 2", signed_text(R"({"v":2})"), key, "Versi overlay package tidak dikenal."},
      {"no v", signed_text(R"({"packageId":"x"})"), key, "Versi overlay package tidak dikenal."},
      {"array", signed_text(R"([1])"), key, "Versi overlay package tidak dikenal."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = verify_overlay_package_signature(c.entry, c.key);
    // Ends the test here when an entry is accepted, because the next line reads the error, which
    // exists only after a refusal.
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), c.text);
  }
}

// One matching member is enough: in the second case the runtime names v2, but the compat member
// still makes the payload compatible. The comparison is exact in case and blanks, and a member or
// payload of the wrong type gives false.
TEST(OverlayPackageIsRuntimeCompatible, RuntimeOrElseCompat) {
  const std::pair<json, bool> cases[] = {
      {json{{"runtime", {{"apiVersion", "overlay-runtime-v1"}}}}, true},
      {json{{"runtime", {{"apiVersion", "overlay-runtime-v2"}}}, {"compat", {{"minRuntimeApi", "overlay-runtime-v1"}}}},
       true},
      {json{{"runtime", {{"apiVersion", "Overlay-Runtime-V1"}}}}, false},
      {json{{"runtime", {{"apiVersion", " overlay-runtime-v1"}}}}, false},
      {json{{"runtime", "overlay-runtime-v1"}}, false},
      {json{{"compat", {{"minRuntimeApi", 1}}}}, false},
      {json::object(), false},
      {json::array(), false},
  };
  for (const auto& [payload, want] : cases) {
    SCOPED_TRACE(payload.dump());
    EXPECT_EQ(overlay_package_is_runtime_compatible(payload), want);
  }
}

}  // namespace
}  // namespace velmo
