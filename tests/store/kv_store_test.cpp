// The sealed payload and the key-value store: what is stored, how it opens,
// and how each operation fails.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "store/kv_store.h"
#include "store/sealed_payload.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

using nlohmann::json;

// Gives each test its own store in a temporary folder. The helpers reach the kv table by plain SQL
// instead of the store's functions, so a test can compare what those functions report with the
// bytes in the row, or plant a payload that they would not write themselves.
class KvStoreTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  // Must stay below dir: its initializer reads dir.path, and members are destroyed in reverse
  // order, so this reference is released before dir goes.
  std::shared_ptr<StoreState> state = testing::make_test_store(dir.path);

  // Expects the row to exist. The statement is declared after the lock and so is destroyed first,
  // while the connection is still held.
  std::vector<std::uint8_t> raw_payload(const std::string& ns, const std::string& key) {
    auto db = state->db.lock(kDbLockFailed);
    auto st = Statement::prepare((*db)->get(), "SELECT payload FROM kv WHERE namespace = ?1 AND key = ?2");
    st->bind(1, ns).bind(2, key);
    EXPECT_TRUE(*st->step());
    return st->column_blob(0);
  }
  std::int64_t row_count(const std::string& ns) {
    auto db = state->db.lock(kDbLockFailed);
    auto st = Statement::prepare((*db)->get(), "SELECT COUNT(*) FROM kv WHERE namespace = ?1");
    st->bind(1, ns);
    EXPECT_TRUE(*st->step());
    return st->column_int(0);
  }
  // Stores the payload exactly as given, replacing a row of the same name. A failed ASSERT leaves
  // only this helper, and the calling test runs on.
  void put_raw(const std::string& ns, const std::string& key, std::span<const std::uint8_t> payload) {
    auto db = state->db.lock(kDbLockFailed);
    auto st = Statement::prepare(
        (*db)->get(), "INSERT OR REPLACE INTO kv(namespace, key, payload, updated_at) VALUES(?1, ?2, ?3, 1)");
    st->bind(1, ns).bind(2, key).bind(3, payload);
    ASSERT_TRUE(st->run());
  }
};

// Tests rely on this key differing from the one in state->cipher: what it seals is well formed but
// cannot be opened by the store.
Cipher other_cipher() {
  Cipher c;
  c.key.fill(0x5a);
  return c;
}

// Opens a payload with nothing but OpenSSL: nonce first, tag last.
std::optional<std::string> open_with_openssl(const Cipher& cipher, const std::vector<std::uint8_t>& sealed) {
  // 28 is the 12-byte nonce plus the 16-byte tag, so exactly 28 bytes would hold an empty text.
  // Anything shorter has to be turned away before the subtraction below, which would wrap around.
  if (sealed.size() < 28) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  const std::size_t body = sealed.size() - 28;
  std::string out(body, '\0');
  int len = 0, fin = 0;
  // Copied because the control call that sets the tag takes a pointer to non-const data.
  std::vector<std::uint8_t> tag(sealed.end() - 16, sealed.end());
  // GCM in OpenSSL uses a 12-byte nonce unless told otherwise, so passing the start of the payload
  // is enough to select it.
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cipher.key.data(), sealed.data()) != 1) return {};
  if (body && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len, sealed.data() + 12,
                                static_cast<int>(body)) != 1)
    return {};
  // The tag must be in place before the final call, which is where GCM compares it. Until that
  // call succeeds the bytes in out are unverified, so a failure returns nothing instead of them.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, tag.data()) != 1) return {};
  if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len, &fin) != 1) return {};
  return out;
}

// Seals arbitrary plain text the way the store does, for texts that are not JSON.
std::vector<std::uint8_t> seal_text_with_openssl(const Cipher& cipher, const std::string& text) {
  // Every byte starts as 0x11, and the first 12 are never overwritten, so they serve as the nonce.
  // It is the same on each call, unlike the nonces of the store itself.
  std::vector<std::uint8_t> out(12 + text.size() + 16, 0x11);
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int len = 0, fin = 0;
  EXPECT_EQ(EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cipher.key.data(), out.data()), 1);
  if (!text.empty()) {
    EXPECT_EQ(EVP_EncryptUpdate(ctx.get(), out.data() + 12, &len, reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size())),
              1);
  }
  EXPECT_EQ(EVP_EncryptFinal_ex(ctx.get(), out.data() + 12 + len, &fin), 1);
  // The tag exists only after the final call, so it is fetched last. GCM ciphertext is as long as
  // its text, which puts the tag at 12 plus the text size.
  EXPECT_EQ(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, out.data() + 12 + text.size()), 1);
  return out;
}

TEST_F(KvStoreTest, ValuesRoundTripAndAreStoredAsNonceCiphertextTag) {
  // The two large integers do not fit a double exactly: the first is -(2^53 + 1), the second 2^64
  // - 1. A detour through floating point would change them.
  const std::vector<json> values = {
      json::object(),
      json{{"b", 1}, {"a", json::array({1, 2.5, "x", nullptr, true})}, {"nested", {{"k", "v"}}}},
      json::array(),
      json("teks dengan ünïcödé 😀 dan \"kutip\""),
      json(-9007199254740993LL),
      json(18446744073709551615ULL),
      json(0.1),
      json(false),
      json(nullptr),
  };
  for (std::size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(values[i].dump());
    const std::string key = "k" + std::to_string(i);
    ASSERT_TRUE(kv_set(*state, "ns", key, values[i]));
    auto got = kv_get(*state, "ns", key);
    ASSERT_TRUE(got && got->has_value());
    EXPECT_EQ(**got, values[i]);
    // Comparing the values is not enough, because the library treats 1 and 1.0 as equal; the
    // dumped texts tell them apart.
    EXPECT_EQ((*got)->dump(), values[i].dump());

    const auto raw = raw_payload("ns", key);
    const std::string compact = values[i].dump();
    // Nothing is padded, so the two bytes of {} take 30 in the row.
    EXPECT_EQ(raw.size(), 28 + compact.size());
    EXPECT_EQ(open_with_openssl(state->cipher, raw), compact);
  }
  // Sealing the same value twice gives different bytes (fresh nonce).
  auto a = encrypt_json(state->cipher, json{{"x", 1}});
  auto b = encrypt_json(state->cipher, json{{"x", 1}});
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  auto null_sealed = encrypt_json(state->cipher, nullptr);
  ASSERT_TRUE(null_sealed);
  // The four bytes of the text null plus 28 for nonce and tag.
  EXPECT_EQ(null_sealed->size(), 32u);
}

TEST_F(KvStoreTest, OpeningFailuresNameTheirKind) {
  auto sealed_elsewhere = encrypt_json(other_cipher(), json{{"a", 1}});
  ASSERT_TRUE(sealed_elsewhere);
  std::vector<std::uint8_t> damaged = *encrypt_json(state->cipher, json{{"a", 1}});
  // Byte 14 lies behind the 12-byte nonce, within the seven ciphertext bytes of {"a":1}. One
  // flipped bit there is enough to fail the tag check.
  damaged[14] ^= 0x01;

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    DesktopError::Kind kind;
    std::string display;
  };
  // The kind changes at 12 bytes: with less there is no whole nonce and the payload is called
  // invalid, while from 12 up the failure is a Crypto one, even at 27 bytes, where nonce and tag
  // cannot both fit.
  const std::vector<Case> cases = {
      {"empty", {}, DesktopError::Kind::Message, "Encrypted payload is invalid."},
      {"11 bytes", std::vector<std::uint8_t>(11, 0), DesktopError::Kind::Message, "Encrypted payload is invalid."},
      {"12 bytes", std::vector<std::uint8_t>(12, 0), DesktopError::Kind::Crypto, "encryption failed"},
      {"27 bytes", std::vector<std::uint8_t>(27, 0), DesktopError::Kind::Crypto, "encryption failed"},
      {"other key", *sealed_elsewhere, DesktopError::Kind::Crypto, "encryption failed"},
      {"damaged", damaged, DesktopError::Kind::Crypto, "encryption failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = decrypt_json(state->cipher, c.bytes);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, c.kind);
    EXPECT_EQ(r.error().display(), c.display);
  }

  // The plain text must be exactly one JSON value; white space around it is fine.
  EXPECT_EQ(*decrypt_json(state->cipher, seal_text_with_openssl(state->cipher, " \n[1] \t")), json::array({1}));
  using namespace std::string_literals;
  // Each text is sealed under the right key, so decryption succeeds and the error comes from
  // reading the JSON. The last one has 129 levels, one more than the reader takes.
  for (const std::string& text : {""s, "{"s, "1 2"s, "[1]x"s, "nul"s, "{\"a\":1}\0junk"s, "\xEF\xBB\xBF{\"a\":1}"s,
                                  std::string(129, '[') + std::string(129, ']')}) {
    SCOPED_TRACE(text);
    auto r = decrypt_json(state->cipher, seal_text_with_openssl(state->cipher, text));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, DesktopError::Kind::Json);
  }

  // A value with text that is not UTF-8 cannot be written as JSON.
  auto bad = encrypt_json(state->cipher, json(std::string("\xff\xfe")));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind, DesktopError::Kind::Json);
}

TEST_F(KvStoreTest, GetSetDeleteAndList) {
  auto missing = kv_get(*state, "ns", "nothing");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->has_value());

  // Writing twice keeps one row with the second value.
  ASSERT_TRUE(kv_set(*state, "ns", "a", json{{"v", 1}}));
  ASSERT_TRUE(kv_set(*state, "ns", "a", json{{"v", 2}}));
  EXPECT_EQ(row_count("ns"), 1);
  EXPECT_EQ(**kv_get(*state, "ns", "a"), (json{{"v", 2}}));

  // Namespace and key are stored unchanged: no trimming or lower-casing.
  ASSERT_TRUE(kv_set(*state, "ns", " A ", 3));
  EXPECT_EQ(**kv_get(*state, "ns", " A "), 3);
  // Trimming would let "a " find the row of "a", and folding case would let NS find ns.
  EXPECT_FALSE(kv_get(*state, "ns", "a ")->has_value());
  EXPECT_FALSE(kv_get(*state, "NS", "a")->has_value());

  auto listed = kv_list_namespace(*state, "ns");
  ASSERT_TRUE(listed);
  // Put into a map so that the comparison does not depend on the order in which the rows are
  // listed.
  std::map<std::string, json> as_map(listed->begin(), listed->end());
  EXPECT_EQ(as_map, (std::map<std::string, json>{{"a", json{{"v", 2}}}, {" A ", 3}}));
  EXPECT_TRUE(kv_list_namespace(*state, "empty")->empty());

  ASSERT_TRUE(kv_delete(*state, "ns", "a"));
  EXPECT_FALSE(kv_get(*state, "ns", "a")->has_value());
  // Deleting a key that has no row is a success and touches nothing else; the one row left is " A
  // ".
  EXPECT_TRUE(kv_delete(*state, "ns", "never-written"));
  EXPECT_EQ(row_count("ns"), 1);
}

TEST_F(KvStoreTest, ARowThatCannotBeOpenedFailsReadsAndListsUntilReplaced) {
  ASSERT_TRUE(kv_set(*state, "ns", "good", 1));
  put_raw("ns", "foreign", *encrypt_json(other_cipher(), 2));

  auto got = kv_get(*state, "ns", "foreign");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().display(), "encryption failed");
  // One row that cannot be opened fails the whole list, although the row "good" is readable; no
  // partial list is returned.
  auto listed = kv_list_namespace(*state, "ns");
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error().kind, DesktopError::Kind::Crypto);

  // Writing over the unreadable row works, so a plain kv_set is enough to make both reads and
  // lists succeed again.
  ASSERT_TRUE(kv_set(*state, "ns", "foreign", 3));
  EXPECT_EQ(**kv_get(*state, "ns", "foreign"), 3);
  EXPECT_EQ(kv_list_namespace(*state, "ns")->size(), 2u);
}

TEST_F(KvStoreTest, InsertIfAbsentNeverReplacesARow) {
  // Two answers are nested here: the outer one says whether the call worked, the inner bool
  // whether a row was inserted. Finding a row already there is false, not an error.
  auto first = kv_insert_if_absent(*state, "ns", "k", "first");
  ASSERT_TRUE(first);
  EXPECT_TRUE(*first);
  auto second = kv_insert_if_absent(*state, "ns", "k", "second");
  ASSERT_TRUE(second);
  EXPECT_FALSE(*second);
  EXPECT_EQ(**kv_get(*state, "ns", "k"), "first");

  // Not even a row that cannot be opened.
  const auto foreign = *encrypt_json(other_cipher(), 1);
  put_raw("ns", "foreign", foreign);
  EXPECT_FALSE(*kv_insert_if_absent(*state, "ns", "foreign", 2));
  EXPECT_EQ(raw_payload("ns", "foreign"), foreign);
  // The sealed read hands out the row's bytes without opening them, so it succeeds where kv_get
  // would fail with a Crypto error.
  auto sealed = kv_get_sealed(*state, "ns", "foreign");
  ASSERT_TRUE(sealed && sealed->has_value());
  EXPECT_EQ(**sealed, foreign);
  EXPECT_FALSE(kv_get_sealed(*state, "ns", "none")->has_value());
}

TEST_F(KvStoreTest, AStoredTextIsSealedAsItStands) {
  // Member order and spacing are the caller's: nothing is parsed or rewritten.
  const std::string text = R"({"z":1, "a":[2,3]})";
  auto sealed = kv_set_text(*state, "ns", "doc", text);
  ASSERT_TRUE(sealed);
  // The returned bytes are the very payload in the row. Sealing the text a second time would not
  // match, because the nonce would differ.
  EXPECT_EQ(*sealed, raw_payload("ns", "doc"));
  EXPECT_EQ(open_with_openssl(state->cipher, *sealed), text);
  // Reading does parse the text, and the result is compared as a value, where spacing and member
  // order no longer count.
  EXPECT_EQ(**kv_get(*state, "ns", "doc"), (json{{"a", {2, 3}}, {"z", 1}}));

  // The stored form of a value is what kv_set stores; text that is not UTF-8 fails.
  const json value{{"b", "\u00fc"}, {"a", json::array({1, 2.5, nullptr})}};
  EXPECT_EQ(stored_json_text(value), value.dump());
  auto bad = stored_json_text(json(std::string("\xff")));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind, DesktopError::Kind::Json);
}

TEST_F(KvStoreTest, AKeptDocumentIsShapedOnlyWhenItsRowIsOpened) {
  std::optional<KeptDocument> kept;
  int shaped = 0;
  // Counts its own runs, which reveals when the row was really opened: three reads of an unchanged
  // row run it once, and the read after the next write makes it two. The kept value is the shaped
  // one, not the stored one.
  const KeptShape shape = [&](json value) {
    ++shaped;
    return json{{"shaped", std::move(value)}};
  };
  ASSERT_TRUE(kv_set(*state, "ns", "doc", 1));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(kv_get_kept(*state, "ns", "doc", kept, shape));
  EXPECT_EQ(kept->value, (json{{"shaped", 1}}));
  EXPECT_EQ(shaped, 1);
  ASSERT_TRUE(kv_set(*state, "ns", "doc", 2));
  ASSERT_TRUE(kv_get_kept(*state, "ns", "doc", kept, shape));
  EXPECT_EQ(kept->value, (json{{"shaped", 2}}));
  EXPECT_EQ(shaped, 2);
}

TEST_F(KvStoreTest, AKeptDocumentFollowsItsRow) {
  std::optional<KeptDocument> kept;
  // A missing row is a success that leaves kept empty, so callers have to check both the result
  // and kept.
  ASSERT_TRUE(kv_get_kept(*state, "ns", "doc", kept));
  EXPECT_FALSE(kept.has_value());

  ASSERT_TRUE(kv_set(*state, "ns", "doc", json{{"v", 1}}));
  ASSERT_TRUE(kv_get_kept(*state, "ns", "doc", kept));
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->value, (json{{"v", 1}}));
  // The sealed bytes are kept beside the value because they are what shows, on a later call,
  // whether the row has changed.
  EXPECT_EQ(kept->sealed, raw_payload("ns", "doc"));

  // While the row holds the same bytes the kept value stands unopened (marked
  // here to tell it from a fresh read).
  kept->value["kept"] = true;
  ASSERT_TRUE(kv_get_kept(*state, "ns", "doc", kept));
  EXPECT_EQ(kept->value, (json{{"v", 1}, {"kept", true}}));

  // Any new write is seen, even of the same value (a fresh nonce).
  struct Step {
    const char* what;
    std::function<void()> write;
    std::optional<json> value;
  };
  // The order matters, as the steps share one row and one kept document: the deletion has to empty
  // a filled kept, and the write after it has to fill an empty one.
  const Step steps[] = {
      {"same value again",
       [&] {
         ASSERT_TRUE(kv_set(*state, "ns", "doc", json{{"v", 1}}));
       },
       json{{"v", 1}}},
      {"another value",
       [&] {
         ASSERT_TRUE(kv_set(*state, "ns", "doc", json{{"v", 2}}));
       },
       json{{"v", 2}}},
      {"a stored text", [&] { ASSERT_TRUE(kv_set_text(*state, "ns", "doc", "[3]")); }, json::array({3})},
      {"deleted", [&] { ASSERT_TRUE(kv_delete(*state, "ns", "doc")); }, std::nullopt},
      {"written again", [&] { ASSERT_TRUE(kv_set(*state, "ns", "doc", 4)); }, json(4)},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.write();
    ASSERT_TRUE(kv_get_kept(*state, "ns", "doc", kept));
    // An assertion rather than an expectation, because the comparison below dereferences
    // step.value whenever kept is filled.
    ASSERT_EQ(kept.has_value(), step.value.has_value());
    if (kept) {
      EXPECT_EQ(kept->value, *step.value);
    }
  }

  // A row that cannot be opened fails and leaves nothing kept.
  put_raw("ns", "doc", *encrypt_json(other_cipher(), 5));
  auto failed = kv_get_kept(*state, "ns", "doc", kept);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, DesktopError::Kind::Crypto);
  EXPECT_FALSE(kept.has_value());
}

TEST_F(KvStoreTest, FailuresOfTheLockAndOfTheDatabase) {
  ASSERT_TRUE(kv_set(*state, "ns", "k", 1));
  {
    // The block ends the hold on the lock before kv_get below asks for it.
    auto db = state->db.lock(kDbLockFailed);
    // With the table renamed the connection still works but statements on kv fail, which separates
    // Sql errors from lock errors.
    ASSERT_TRUE(exec_sql((*db)->get(), "ALTER TABLE kv RENAME TO kv_gone"));
  }
  auto got = kv_get(*state, "ns", "k");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().kind, DesktopError::Kind::Sql);
  EXPECT_EQ(got.error().display(), "no such table: kv");
  EXPECT_EQ(kv_set(*state, "ns", "k", 1).error().kind, DesktopError::Kind::Sql);
  EXPECT_EQ(kv_delete(*state, "ns", "k").error().kind, DesktopError::Kind::Sql);
  EXPECT_EQ(kv_list_namespace(*state, "ns").error().kind, DesktopError::Kind::Sql);

  // The table is still missing, yet the lock's text is expected from here on: the lock is taken
  // before any SQL runs.
  state->db.mark_broken();
  const std::string text = "Database lock failed.";
  EXPECT_EQ(kv_get(*state, "ns", "k").error().display(), text);
  EXPECT_EQ(kv_set(*state, "ns", "k", 1).error().display(), text);
  EXPECT_EQ(kv_delete(*state, "ns", "k").error().display(), text);
  EXPECT_EQ(kv_list_namespace(*state, "ns").error().display(), text);
  EXPECT_EQ(kv_get_sealed(*state, "ns", "k").error().display(), text);
  EXPECT_EQ(kv_insert_if_absent(*state, "ns", "k", 1).error().display(), text);
  EXPECT_EQ(kv_set_text(*state, "ns", "k", "1").error().display(), text);
  std::optional<KeptDocument> kept;
  EXPECT_EQ(kv_get_kept(*state, "ns", "k", kept).error().display(), text);
}

TEST(NowMs, CountsFromTheEpochAndIsZeroBeforeIt) {
  ManualClock clock(1'700'000'000'123);
  EXPECT_EQ(now_ms(clock), 1'700'000'000'123);
  clock.set_wall_ms(-5);
  EXPECT_EQ(now_ms(clock), 0);
  // Without a clock argument the result depends on the machine's time, so only a lower bound can
  // be checked.
  EXPECT_GT(now_ms(), 1'600'000'000'000);
}

}  // namespace
}  // namespace velmo
