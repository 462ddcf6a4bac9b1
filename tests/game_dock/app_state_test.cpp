// App state documents: the stored row, the legacy files and the default.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "game_dock/app_state.h"
#include "store/kv_store.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Compared as text with dump(), which writes object keys in sorted order and without spaces. Any
// edit here must keep both, or the comparison fails even when the values are equal.
const char* const kDefaultDocument =
    R"({"activity":["Desktop local state initialized"],)"
    R"("gameInteractiveOverlay":{"audio":{"crowdVolume":0.18,"enabled":true,"sfxVolume":0.42},)"
    R"("autoResetSeconds":10,"autoStartMatch":false,)"
    R"("contestants":{"left":{"accentColor":"#006600","beamColor":"#d71920","countryCode":"PT",)"
    R"("countryName":"Portugal","displayName":"Tornado"},)"
    R"("right":{"accentColor":"#f6c445","beamColor":"#59b7ff","countryCode":"AR","countryName":"Argentina",)"
    R"("displayName":"Comet"}},"countdownSeconds":3,)"
    R"("giftRules":[{"fixedPercent":0,"giftId":"","giftName":"Mawar","id":"left-rose","maxGainPercent":12,)"
    R"("percentPerCoin":1,"side":"left"},{"fixedPercent":0,"giftId":"","giftName":"Doughnut",)"
    R"("id":"right-doughnut","maxGainPercent":12,"percentPerCoin":1,"side":"right"}],)"
    R"("id":"game-interactive-main","name":"Game Interactive","showConfetti":true,)"
    R"("targetPercent":100,"template":"energy-duel"},)"
    R"("overlays":[],"staticOverlay":{"id":"static-overlay","items":[],"name":"Static Overlay"},)"
    R"("tiktok":{"mode":"webcast","poolingInterval":2500,"status":"disconnected","username":""}})";

class AppStateTest : public ::testing::Test {
 protected:
  // Declared before the store, which is opened inside this folder. Members are destroyed in
  // reverse order, so the fixture lets go of the store before the folder object goes.
  testing::TempDir dir;
  std::shared_ptr<StoreState> state = testing::make_test_store(dir.path);

  void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // Binary mode keeps the bytes exactly as given, which the file size check relies on. The
    // temporary stream closes at the end of the statement, so the text is on disk before anything
    // reads it.
    std::ofstream(path, std::ios::binary) << text;
  }
  std::size_t stored_rows() { return kv_list_namespace(*state, kAppStateNamespace)->size(); }
  // Stores a well-formed row that was sealed with a different key, so the store finds it but
  // cannot open it. It is inserted with plain SQL because saving through the store would seal it
  // with the store's own key.
  void put_foreign_row(const std::string& key) {
    Cipher other;
    other.key.fill(0x33);
    const auto sealed = *encrypt_json(other, json{{"sealed", "elsewhere"}});
    auto db = state->db.lock(kDbLockFailed);
    auto st = Statement::prepare((*db)->get(),
                                 "INSERT INTO kv(namespace, key, payload, updated_at) VALUES('app_state', ?1, ?2, 1)");
    st->bind(1, key).bind(2, std::span<const std::uint8_t>(sealed));
    ASSERT_TRUE(st->run());
  }
  // Returns the bytes still sealed, so a row that cannot be opened can be compared before and
  // after a call.
  std::optional<std::vector<std::uint8_t>> raw_row(const std::string& key) {
    return *kv_get_sealed(*state, kAppStateNamespace, key);
  }
};

TEST(LegacyStatePath, NamesTheOlderFileOfEachSession) {
  const fs::path data = "/data";
  // Only the exact id "default" maps to velmo-state.json. Other ids are lower-cased and characters
  // such as spaces, slashes and # become dashes, so "Live Malam #2" gives live-malam--2. Dashes at
  // the start are dropped, which keeps "../../secret/velmo-local" inside the sessions folder as
  // secret-velmo-local. An id of spaces alone uses the name default there, the same file as
  // "Default".
  const std::pair<std::string, fs::path> cases[] = {
      {"default", "/data/state/velmo-state.json"},
      {"Default", "/data/state/sessions/default.json"},
      {"", "/data/state/sessions/default.json"},
      {"  ", "/data/state/sessions/default.json"},
      {"Live Malam #2", "/data/state/sessions/live-malam--2.json"},
      {"../../secret/velmo-local", "/data/state/sessions/secret-velmo-local.json"},
  };
  for (const auto& [id, want] : cases) {
    SCOPED_TRACE(id);
    EXPECT_EQ(legacy_state_path(data, id), want);
  }
}

TEST_F(AppStateTest, NothingStoredAnswersTheDefaultAndStoresNothing) {
  for (const std::optional<std::string>& id : {std::optional<std::string>(), std::optional<std::string>("default"),
                                               std::optional<std::string>(""), std::optional<std::string>("Lain")}) {
    SCOPED_TRACE(id.value_or("<none>"));
    auto doc = get_app_state(*state, id);
    ASSERT_TRUE(doc) << doc.error().display();
    EXPECT_EQ(doc->dump(), kDefaultDocument);
    EXPECT_FALSE(doc->contains("schemaVersion"));
  }
  // Answering the default must not save it. A row written here would take precedence over a legacy
  // file that turns up later.
  EXPECT_EQ(stored_rows(), 0u);
}

TEST_F(AppStateTest, SavedDocumentsAreAnsweredWholeUnderTheIdAsGiven) {
  const json doc{{"schemaVersion", 5}, {"tiktok", {{"username", "budi"}}}};
  // No id and "default" are the same document.
  ASSERT_EQ(*save_app_state(*state, std::nullopt, doc), doc);
  EXPECT_EQ(*get_app_state(*state, "default"), doc);
  // Ids are keys as given: "Default" and "" are documents of their own.
  ASSERT_TRUE(save_app_state(*state, "Default", json{{"who", "Default"}}));
  ASSERT_TRUE(save_app_state(*state, "", json{{"who", "empty"}}));
  EXPECT_EQ(*get_app_state(*state, std::nullopt), doc);
  EXPECT_EQ(*get_app_state(*state, "Default"), (json{{"who", "Default"}}));
  EXPECT_EQ(*get_app_state(*state, ""), (json{{"who", "empty"}}));
  // The trailing space makes this another key, which has no document yet, so the default is
  // answered.
  EXPECT_EQ(get_app_state(*state, "default ")->dump(), kDefaultDocument);

  // Any JSON value is stored and answered unchanged; a save replaces the last.
  for (const json& value : {json(42), json(nullptr), json::array({1, "two"}), json("teks")}) {
    SCOPED_TRACE(value.dump());
    auto saved = save_app_state(*state, "any", value);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->dump(), value.dump());
    // A stored null must come back as null and not be mistaken for nothing stored.
    EXPECT_EQ(get_app_state(*state, "any")->dump(), value.dump());
  }
}

TEST_F(AppStateTest, LegacyFilesAreImportedOnceAndDeleted) {
  struct Case {
    std::optional<std::string> id;
    // The row is stored under the id as given, not under the cleaned-up file name: "Live Malam" is
    // read from live-malam.json but stays "Live Malam" as a key.
    std::string stored_key;
    fs::path file;
    std::string text;
  };
  // Spaces around the JSON value are accepted, and a file holding just null counts as a document
  // and is imported.
  const Case cases[] = {
      {std::nullopt, "default", dir.path / "state/velmo-state.json", R"({"legacy":"default"})"},
      {"", "", dir.path / "state/sessions/default.json", R"( [1, {"b":2}, "tiga"] )"},
      {"Live Malam", "Live Malam", dir.path / "state/sessions/live-malam.json", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored_key);
    write_file(c.file, c.text);
    const json want = json::parse(c.text);
    auto doc = get_app_state(*state, c.id);
    ASSERT_TRUE(doc) << doc.error().display();
    EXPECT_EQ(doc->dump(), want.dump());
    // The file goes once its content is in the store. From here on the row is the only copy, which
    // is why the next check reads it directly.
    EXPECT_FALSE(fs::exists(c.file));
    EXPECT_EQ(kv_get(*state, kAppStateNamespace, c.stored_key)->value().dump(), want.dump());

    // A file that turns up later is never looked at again: the row answers.
    write_file(c.file, R"({"stale":true})");
    EXPECT_EQ(get_app_state(*state, c.id)->dump(), want.dump());
    // The file still being there shows that it was neither imported nor cleaned up.
    EXPECT_TRUE(fs::exists(c.file));
    fs::remove(c.file);
  }
}

TEST_F(AppStateTest, AStaleLegacyFileNeverReplacesASavedDocument) {
  ASSERT_TRUE(save_app_state(*state, "s", json{{"saved", "newer"}}));
  const auto file = dir.path / "state/sessions/s.json";
  write_file(file, R"({"legacy":"older"})");
  // The row is consulted before the file, so older content cannot overwrite a newer save.
  EXPECT_EQ(*get_app_state(*state, "s"), (json{{"saved", "newer"}}));
  EXPECT_TRUE(fs::exists(file));
}

TEST_F(AppStateTest, ARowThatCannotBeOpenedCountsAsNothingStoredButIsKept) {
  put_foreign_row("s");
  const auto before = raw_row("s");

  // No legacy file: the default.
  auto doc = get_app_state(*state, "s");
  ASSERT_TRUE(doc) << doc.error().display();
  EXPECT_EQ(doc->dump(), kDefaultDocument);
  // Answering the default must leave the sealed bytes alone, since they may still be readable with
  // the right key.
  EXPECT_EQ(raw_row("s"), before);

  // A legacy file is answered, but not imported over the row, and stays.
  const auto file = dir.path / "state/sessions/s.json";
  write_file(file, R"({"legacy":1})");
  doc = get_app_state(*state, "s");
  ASSERT_TRUE(doc) << doc.error().display();
  EXPECT_EQ(*doc, (json{{"legacy", 1}}));
  // Importing the file would destroy the row, and deleting the file without importing it would
  // lose its content, so both have to remain.
  EXPECT_EQ(raw_row("s"), before);
  EXPECT_TRUE(fs::exists(file));

  // A save replaces the row; from then on the row answers.
  ASSERT_TRUE(save_app_state(*state, "s", json{{"saved", 2}}));
  EXPECT_EQ(*get_app_state(*state, "s"), (json{{"saved", 2}}));
}

TEST_F(AppStateTest, UnreadableLegacyFilesFailAndStay) {
  struct Case {
    const char* name;
    std::string text;
    DesktopError::Kind kind;
  };
  // The length of 15 is needed because a plain literal would end at the NUL: 7 bytes, the NUL and
  // 7 more. A parser that stopped there would accept the first object. Text that is not valid
  // UTF-8 is reported as a read error, the others as JSON errors.
  const Case cases[] = {
      {"not JSON", "{\"a\":", DesktopError::Kind::Json},
      {"two values", "{} {}", DesktopError::Kind::Json},
      {"NUL then more bytes", std::string("{\"a\":1}\0{\"b\":2}", 15), DesktopError::Kind::Json},
      {"byte-order mark", "\xEF\xBB\xBF{\"a\":1}", DesktopError::Kind::Json},
      {"nested too deep", std::string(129, '[') + std::string(129, ']'), DesktopError::Kind::Json},
      {"not UTF-8", "\"\xff\xfe\"", DesktopError::Kind::Io},
  };
  const auto file = dir.path / "state/velmo-state.json";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(file, c.text);
    auto doc = get_app_state(*state, std::nullopt);
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error().kind, c.kind);
    EXPECT_FALSE(doc.error().display().empty());
    ASSERT_TRUE(fs::exists(file));
    // Together with the row count, this shows that a failed import changes nothing: the file keeps
    // its full length and can be repaired by hand.
    EXPECT_EQ(fs::file_size(file), c.text.size());
    EXPECT_EQ(stored_rows(), 0u);
  }
  // A folder where the file should be cannot be read either.
  fs::remove(file);
  // The regular file has to be removed first, because a folder cannot be created at a path that a
  // file occupies.
  fs::create_directories(file);
  auto doc = get_app_state(*state, std::nullopt);
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error().kind, DesktopError::Kind::Io);
}

TEST_F(AppStateTest, LockAndDatabaseFailuresAreAnsweredNotHiddenBehindTheDefault) {
  const auto file = dir.path / "state/velmo-state.json";
  write_file(file, R"({"legacy":true})");
  {
    // The inner block releases the lock before get_app_state needs it.
    auto db = state->db.lock(kDbLockFailed);
    ASSERT_TRUE(exec_sql((*db)->get(), "ALTER TABLE kv RENAME TO kv_gone"));
  }
  auto doc = get_app_state(*state, std::nullopt);
  ASSERT_FALSE(doc);
  // A failed query is different from a missing row. Falling back to the legacy file or the default
  // here would hide stored data from the caller, who might then save over it.
  EXPECT_EQ(doc.error().kind, DesktopError::Kind::Sql);
  EXPECT_EQ(save_app_state(*state, std::nullopt, json::object()).error().kind, DesktopError::Kind::Sql);
  EXPECT_TRUE(fs::exists(file));

  // The table is still renamed at this point, so getting the lock message and not an SQL error
  // shows that the lock is checked before any query runs.
  state->db.mark_broken();
  EXPECT_EQ(get_app_state(*state, "other").error().display(), "Database lock failed.");
  EXPECT_EQ(save_app_state(*state, "other", 1).error().display(), "Database lock failed.");
  EXPECT_TRUE(fs::exists(file));
}

}  // namespace
}  // namespace velmo
