// The stored playlist: reading rules, the unreadable-document copy, the
// streamer's actions, adding and merging requests within the limit, and
// concurrent writers.
#include <gtest/gtest.h>

#include <thread>

#include "song_requests/playlist_actions.h"
#include "song_requests/playlist_store.h"
#include "song_requests/song_request_parser.h"
#include "store/kv_store.h"
#include "store/preferences.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

using nlohmann::json;

// A stored entry with the members the reader asks for. "confidence" is left out, as it may be
// absent. Title and normalized title equal the id to keep the tables short, and updatedAt is 1 so
// that a later stamp is easy to tell apart.
json item_doc(const std::string& id, const std::string& status) {
  return json{{"id", id},
              {"title", id},
              {"artist", ""},
              {"normalizedTitle", id},
              {"requesters", json::array()},
              {"requestCount", 1},
              {"source", "manual"},
              {"status", status},
              {"originalComment", ""},
              {"createdAt", 1},
              {"updatedAt", 1}};
}

// Most tests change the playlist through act() and request(), which share the state in songs, and
// then check the row in the database through stored(). The two can differ on purpose:
// store_items() writes the row directly, so a test can see whether the next change starts from the
// row or from what songs had kept.
class Playlist : public ::testing::Test {
 protected:
  Playlist() : store(testing::make_test_store(dir.path)) {}
  // Writes past the playlist code, so songs is not told about it. The default seq of 3 makes it
  // visible whether a later change used up a number.
  void store_items(const std::vector<std::pair<std::string, std::string>>& items, std::int64_t seq = 3) {
    json list = json::array();
    for (const auto& [id, status] : items) list.push_back(item_doc(id, status));
    ASSERT_TRUE(kv_set(*store, "song_requests", "state", json{{"seq", seq}, {"items", list}, {"updatedAt", 1}}));
  }
  // A missing row comes back as JSON null, which lets a test check that no row was written.
  json stored(const char* key = "state") { return kv_get(*store, "song_requests", key).value().value_or(json()); }
  std::vector<std::string> ids_and_statuses() {
    std::vector<std::string> out;
    // The document is held in a local because a range loop over stored()["items"] would walk a
    // reference into a temporary that is already gone.
    const json doc = stored();
    for (const auto& i : doc["items"]) out.push_back(i["id"].get<std::string>() + ":" + i["status"].get<std::string>());
    return out;
  }
  DResult<json> act(const std::string& action, const std::string& id, json extra = json::object()) {
    extra["action"] = action;
    extra["id"] = id;
    return mutate_song_request_store(*store, songs, extra);
  }
  // The user name doubles as the display name, and the artist stays empty, as for a request typed
  // after a prefix.
  DResult<json> request(const std::string& title, const std::string& user, const std::string& status = "waiting",
                        const std::string& image = "") {
    return add_song_request_item(
        *store, songs, SongRequestInput{title, "", user, user, image, "prefix", status, std::nullopt, "req " + title});
  }

  testing::TempDir dir;
  std::shared_ptr<StoreState> store;
  SongRequestsState songs;
};

TEST_F(Playlist, ReadingRules) {
  const auto item = item_doc("a", "waiting");
  struct Case {
    const char* what;
    json document;
    bool readable;
  };
  json no_status = item;
  no_status.erase("status");
  json fraction = item;
  // 2.0 equals a whole number but is a fraction by JSON type, and the reader goes by the type.
  fraction["requestCount"] = 2.0;
  json null_title = item;
  null_title["title"] = nullptr;
  json text_confidence = item;
  text_confidence["confidence"] = "0.9";
  // The same entry as a list, where the position names the member: the null in ninth place is the
  // missing confidence, and the fourth value of the inner list is the requester's time, 5.
  json list_item = json::array(
      {"a", "A", "", "a", json::array({json::array({"u", "U", "", 5})}), 1, "manual", "waiting", nullptr, "", 1, 2});
  // Unknown members are ignored, but one bad entry makes the whole document unreadable instead of
  // being left out by itself. The list form needs all three parts, so a list of two is refused.
  const Case cases[] = {
      {"object", json{{"seq", 1}, {"items", {item}}, {"updatedAt", 1}, {"extra", true}}, true},
      {"lists", json::array({1, json::array({list_item}), 1}), true},
      {"item without status", json{{"seq", 1}, {"items", {no_status}}, {"updatedAt", 1}}, false},
      {"fraction", json{{"seq", 1}, {"items", {fraction}}, {"updatedAt", 1}}, false},
      {"null text", json{{"seq", 1}, {"items", {null_title}}, {"updatedAt", 1}}, false},
      {"confidence as text", json{{"seq", 1}, {"items", {text_confidence}}, {"updatedAt", 1}}, false},
      {"short list", json::array({1, json::array()}), false},
      {"a text", json("playlist"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read_song_request_store(c.document).has_value(), c.readable);
  }
  const auto read = read_song_request_store(cases[1].document);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->items.at(0).requesters.at(0).requested_at, 5);
  EXPECT_FALSE(read->items.at(0).confidence.has_value());
  // On writing, a missing confidence becomes an explicit null; the member is not dropped.
  EXPECT_TRUE(to_json(read->items.at(0))["confidence"].is_null());
}

TEST_F(Playlist, EmptyStoreAndClear) {
  auto value = song_request_store_value(*store);
  ASSERT_TRUE(value);
  EXPECT_EQ((*value)["seq"], 0);
  EXPECT_EQ((*value)["items"], json::array());
  EXPECT_GT((*value)["updatedAt"].get<std::int64_t>(), 0);

  store_items({{"a", "waiting"}}, 7);
  auto cleared = clear_song_request_store(*store, songs);
  ASSERT_TRUE(cleared);
  // Clearing also sets the numbering back: seq goes from 7 to 0, not only the items.
  EXPECT_EQ((*cleared)["seq"], 0);
  EXPECT_EQ(stored()["items"], json::array());
}

TEST_F(Playlist, AnUnreadableDocumentIsKeptBeforeItIsReplaced) {
  json broken{{"seq", 2}, {"items", {item_doc("a", "waiting")}}, {"updatedAt", 1}};
  broken["items"][0].erase("status");
  ASSERT_TRUE(kv_set(*store, "song_requests", "state", broken));

  // Reading shows an empty playlist and changes nothing.
  EXPECT_EQ(song_request_store_value(*store).value()["items"], json::array());
  EXPECT_EQ(stored(), broken);
  // The copy is made by the first change, not by reading, so looking at a broken playlist leaves
  // the database as it was.
  EXPECT_TRUE(stored("state.unreadable").is_null());

  ASSERT_TRUE(request("Gedung Tua", "ana"));
  EXPECT_EQ(stored("state.unreadable"), broken);
  // The new playlist starts empty and holds only this request; the entry of the broken document
  // lives on in the copy alone.
  EXPECT_EQ(stored()["items"].size(), 1u);
}

TEST_F(Playlist, ActionsTable) {
  struct Case {
    const char* action;
    const char* id;
    std::vector<std::string> after;
  };
  // Starting c sends the active b back to waiting, so one entry is active at a time. Moves
  // exchange waiting entries and pass over the active one: moving a down swaps it with c while b
  // keeps the middle. Moving the first waiting entry up, or moving the active b, changes no order
  // and is still a success. Reject ends in the same status as skip.
  const Case cases[] = {
      {"start", "c", {"a:waiting", "b:waiting", "c:active"}},
      {"moveDown", "a", {"c:waiting", "b:active", "a:waiting"}},
      {"moveUp", "a", {"a:waiting", "b:active", "c:waiting"}},
      {"moveUp", "b", {"a:waiting", "b:active", "c:waiting"}},
      {"complete", "b", {"a:waiting", "b:completed", "c:waiting"}},
      {"skip", "a", {"a:skipped", "b:active", "c:waiting"}},
      {"reject", "a", {"a:skipped", "b:active", "c:waiting"}},
      {"remove", "b", {"a:waiting", "c:waiting"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.id);
    store_items({{"a", "waiting"}, {"b", "active"}, {"c", "waiting"}});
    auto answer = act(c.action, c.id);
    ASSERT_TRUE(answer) << answer.error().display();
    EXPECT_EQ(ids_and_statuses(), c.after);
    EXPECT_EQ((*answer)["items"], stored()["items"]);
    // Actions use up no number; seq grows only when an entry is added.
    EXPECT_EQ(stored()["seq"], 3);
    const json doc = stored();
    for (const auto& i : doc["items"]) {
      // The acted-on entry is stamped, also when nothing moved; no other is.
      EXPECT_EQ(i["updatedAt"] != 1, i["id"] == c.id) << i["id"];
    }
  }
}

TEST_F(Playlist, ActionRefusalsSaveNothing) {
  store_items({{"a", "candidate"}});
  const json before = stored();
  struct Case {
    json body;
    const char* text;
  };
  // The entry is looked up before the action is judged, so an unknown action on an unknown id
  // reports the missing entry. Action names are case-sensitive: "Skip" is not "skip".
  const Case cases[] = {
      {json{{"action", "skip"}}, "Request lagu tidak ditemukan."},
      {json{{"action", "nonsense"}, {"id", "zzz"}}, "Request lagu tidak ditemukan."},
      {json{{"action", "Skip"}, {"id", "a"}}, "Aksi request lagu tidak valid."},
      {json{{"action", "confirm"}, {"id", "a"}, {"title", "   "}}, "Judul lagu wajib diisi."},
      {json("not an object"), "Request lagu tidak ditemukan."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.dump());
    // Called directly because act() would fill in "action" and "id", which some of these bodies
    // leave out on purpose.
    auto r = mutate_song_request_store(*store, songs, c.body);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), c.text);
    // The whole document is compared, so even a new updatedAt after a refusal would show.
    EXPECT_EQ(stored(), before);
  }
}

TEST_F(Playlist, ConfirmCorrectsTheTitleAndKeepsTheRest) {
  store_items({{"a", "candidate"}});
  const std::string long_title(150, 'x');
  // The title is trimmed before it is cut: 150 letters give 120. Cutting first would count the two
  // leading spaces and leave only 118.
  ASSERT_TRUE(act("confirm", "a", json{{"title", "  " + long_title + "  "}, {"artist", ""}}));
  const auto item = stored()["items"][0];
  EXPECT_EQ(item["title"], long_title.substr(0, 120));
  EXPECT_EQ(item["normalizedTitle"], long_title.substr(0, 120));  // built from what is kept
  EXPECT_EQ(item["artist"], "");
  EXPECT_EQ(item["status"], "waiting");
  EXPECT_EQ(item["source"], "manual");
}

TEST_F(Playlist, RequestsMergePerSongAndViewer) {
  auto first = request("Gedung Tua!", "Ana", "waiting", "https://img/ana-1.png");
  ASSERT_TRUE(first);
  // The id ends in the number the entry got from seq, here 1.
  EXPECT_TRUE((*first)["id"].get<std::string>().ends_with("-1"));
  ASSERT_TRUE(request("gedung tua", "budi"));
  // Case, punctuation and repeated spaces do not separate songs, nor does case separate viewers:
  // "ana" and "ANA" are the "Ana" of the first request, so only her picture is renewed.
  ASSERT_TRUE(request("GEDUNG  TUA", "ana", "waiting", "https://img/ana-2.png"));
  ASSERT_TRUE(request("GEDUNG  TUA", "ANA"));  // an empty image keeps the stored one
  ASSERT_TRUE(request("Gedung Tua", ""));
  ASSERT_TRUE(request("Gedung Tua", ""));
  auto doc = stored();
  ASSERT_EQ(doc["items"].size(), 1u);
  const auto& item = doc["items"][0];
  EXPECT_EQ(item["title"], "Gedung Tua!");
  // Requests without a user name cannot be matched to an earlier one, so each counts: Ana 1, budi
  // 2, the two repeats by ana still 2, then 3 and 4.
  EXPECT_EQ(item["requestCount"], 4);  // ana, budi and two requests without a name
  EXPECT_EQ(item["requesters"][0]["profileImageUrl"], "https://img/ana-2.png");
  // Merging uses up no number: six requests made one entry, so seq is 1.
  EXPECT_EQ(doc["seq"], 1);

  // A finished entry attracts no more requests.
  ASSERT_TRUE(act("complete", item["id"]));
  ASSERT_TRUE(request("Gedung Tua", "citra"));
  EXPECT_EQ(stored()["items"].size(), 2u);
  EXPECT_EQ(stored()["seq"], 2);
}

TEST_F(Playlist, APrefixRequestConfirmsAnAiCandidate) {
  ASSERT_TRUE(add_song_request_item(
      *store, songs, SongRequestInput{"Bintang", "Ariel", "ana", "Ana", "", "ai", "candidate", 0.9, "bintang ariel"}));
  // The candidate has title and artist apart, while the viewer typed both as the title. They must
  // still meet in one entry, and a request with a prefix is explicit enough to lift the candidate
  // to waiting.
  ASSERT_TRUE(request("bintang ariel", "budi"));
  const auto item = stored()["items"][0];
  EXPECT_EQ(item["status"], "waiting");
  EXPECT_EQ(item["requestCount"], 2);
  EXPECT_EQ(item["confidence"], 0.9);
}

TEST_F(Playlist, TheListLimitRefusesNewOpenEntriesOnly) {
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(request("Lagu " + std::to_string(i), "ana"));
  // Five entries are open, which is the limit when no preference is set, so a sixth song is
  // refused.
  auto refused = request("Lagu 5", "ana");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().display(),
            "Playlist Request sudah mencapai batas maksimal 5 lagu. Selesaikan, skip, atau hapus item lama dulu.");
  EXPECT_TRUE(request("lagu 4", "budi"));            // merging still works
  EXPECT_TRUE(request("Lagu 6", "ana", "skipped"));  // not an open entry

  // A limit of 0 is treated as 1, so one song still fits and the message names 1. The playlist is
  // cleared first, as the five open entries would otherwise use up the limit.
  ASSERT_TRUE(set_preference(*store, "app-rules", "song-request-playlist.maxList", 0));
  ASSERT_TRUE(clear_song_request_store(*store, songs));
  ASSERT_TRUE(request("Satu", "ana"));
  auto second = request("Dua", "ana");
  ASSERT_FALSE(second);
  EXPECT_NE(second.error().display().find("maksimal 1 lagu"), std::string::npos);
}

TEST_F(Playlist, TextsAreCutOnCharacterBoundaries) {
  const std::string title = std::string(119, 'a') + "\u00e9\u00e9\u00e9";  // 130 bytes, 122 characters
  ASSERT_TRUE(request(title, "ana"));
  const auto item = stored()["items"][0];
  EXPECT_EQ(item["title"], std::string(119, 'a') + "\u00e9");
  EXPECT_EQ(item["normalizedTitle"], std::string(119, 'a') + "\u00e9");
  EXPECT_FALSE(request("   ", "ana"));
}

TEST_F(Playlist, ChangesFollowTheStoredRow) {
  ASSERT_TRUE(request("Lagu A", "ana"));

  // Another process (its own state over the same database) adds a request.
  SongRequestsState other;
  ASSERT_TRUE(add_song_request_item(
      *store, other,
      SongRequestInput{"Lagu A", "", "budi", "budi", "", "prefix", "waiting", std::nullopt, "req Lagu A"}));
  ASSERT_TRUE(request("Lagu B", "citra"));
  auto doc = stored();
  ASSERT_EQ(doc["items"].size(), 2u);
  // A change built on the outdated copy in songs would have overwritten budi's request and left
  // the count at 1.
  EXPECT_EQ(doc["items"][0]["requestCount"], 2);
  EXPECT_EQ(doc["seq"], 2);

  // A document put in place by another path (a restore) is what the next change starts from.
  store_items({{"x", "waiting"}}, 9);
  ASSERT_TRUE(request("Lagu C", "ana"));
  EXPECT_EQ(ids_and_statuses().size(), 2u);
  EXPECT_EQ(ids_and_statuses()[0], "x:waiting");
  // The numbering goes on from the restored document, 9 + 1, and not from the 2 reached before.
  EXPECT_EQ(stored()["seq"], 10);

  // And so is a row deleted behind our back.
  ASSERT_TRUE(kv_delete(*store, "song_requests", "state"));
  ASSERT_TRUE(request("Lagu D", "ana"));
  EXPECT_EQ(stored()["items"].size(), 1u);
  // With the row gone the count starts over, so Lagu D gets number 1 and no earlier entry returns.
  EXPECT_EQ(stored()["seq"], 1);
}

TEST_F(Playlist, TheWholePlaylistIsStored) {
  ASSERT_TRUE(set_preference(*store, "app-rules", "song-request-playlist.maxList", 20));
  // After each change three things must agree: the stored row, a playlist parsed afresh from it,
  // and the copy kept in memory. A difference in the kept copy would otherwise show only at some
  // later change.
  const auto stored_matches_a_fresh_load = [&] {
    auto fresh = load_song_request_store(*store);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(to_json(*fresh), stored());
    auto kept = songs.kept_playlist.lock_unless_broken();
    ASSERT_TRUE(kept && **kept);
    EXPECT_EQ(to_json(*(**kept)->store), stored());
  };
  // i % 4 spreads twelve viewers over four songs, so the first four rounds add entries and the
  // other eight merge into them, three viewers per song.
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(request("Lagu " + std::to_string(i % 4), "viewer" + std::to_string(i), "waiting",
                        "https://img/" + std::to_string(i)));
    stored_matches_a_fresh_load();
  }
  ASSERT_TRUE(add_song_request_item(
      *store, songs,
      SongRequestInput{"Bintang", "Ariel", "ana", "Ana", "", "ai", "candidate", 0.875, "bintang ariel"}));
  stored_matches_a_fresh_load();
  // Actions that move and remove entries, so that the items shift places.
  const auto ids = [&] {
    std::vector<std::string> out;
    const json doc = stored();
    for (const auto& i : doc["items"]) out.push_back(i["id"]);
    return out;
  };
  ASSERT_TRUE(act("remove", ids()[0]));
  stored_matches_a_fresh_load();
  // The ids are read again before each action because positions shift. After removing Lagu 0 the
  // order is 1, 2, 3, Bintang; moving the third up gives 1, 3, 2, Bintang, so index 3 is the
  // candidate that is confirmed next.
  ASSERT_TRUE(act("moveUp", ids()[2]));
  stored_matches_a_fresh_load();
  ASSERT_TRUE(act("confirm", ids()[3], json{{"title", "Bintang Kecil"}}));
  stored_matches_a_fresh_load();
  ASSERT_TRUE(request("Lagu 1", "viewer1", "waiting", "https://img/new"));
  stored_matches_a_fresh_load();

  const json doc = stored();
  ASSERT_EQ(doc["items"].size(), 4u);
  EXPECT_EQ(doc["items"][3]["confidence"], 0.875);
  EXPECT_EQ(doc["items"][3]["title"], "Bintang Kecil");

  // Stored afresh from a new state (nothing kept), the document is the same.
  SongRequestsState fresh;
  // A change that does nothing is still saved and gets a new updatedAt, which is why that one
  // member is evened out before comparing.
  ASSERT_TRUE(change_song_request_store(*store, fresh, [](SongRequestStore&) -> DResult<void> { return {}; }));
  json again = stored();
  again["updatedAt"] = doc["updatedAt"];
  EXPECT_EQ(again, doc);
}

TEST_F(Playlist, AFailedSaveLeavesTheStoredPlaylistWhole) {
  ASSERT_TRUE(request("Lagu A", "ana"));
  ASSERT_TRUE(request("Lagu B", "ana"));
  const json before = stored();

  // A name that is not UTF-8 cannot be stored: the change fails, the stored
  // playlist stays, and the next change starts from it.
  auto refused = request("Lagu B", std::string("bad\xff"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, DesktopError::Kind::Json);
  EXPECT_EQ(stored(), before);
  ASSERT_TRUE(request("Lagu C", "budi"));
  const json after = stored();
  ASSERT_EQ(after["items"].size(), 3u);
  EXPECT_EQ(after["items"][0], before["items"][0]);
  // Lagu B is the entry the refused request touched; it must come back without the bad requester.
  EXPECT_EQ(after["items"][1], before["items"][1]);
}

TEST_F(Playlist, ConcurrentWritersLoseNothing) {
  store_items({{"a", "waiting"}});
  // The limit is raised far above the 61 entries this test reaches, so no request is refused for
  // want of room.
  ASSERT_TRUE(set_preference(*store, "app-rules", "song-request-playlist.maxList", 1000));
  constexpr int kRounds = 60;
  std::thread adder([&] {
    for (int i = 0; i < kRounds; ++i) EXPECT_TRUE(request("Lagu " + std::to_string(i), "ana"));
  });
  // Each side reads the playlist, changes it and writes it back whole. If two such steps could
  // overlap, a move would write back a list without the entry just added.
  for (int i = 0; i < kRounds; ++i) EXPECT_TRUE(act(i % 2 ? "moveDown" : "moveUp", "a"));
  adder.join();
  EXPECT_EQ(stored()["items"].size(), static_cast<std::size_t>(kRounds + 1));
  // Only the 60 additions use up numbers, so seq ends at 63. A lost addition would show here as
  // well as in the size of the list.
  EXPECT_EQ(stored()["seq"], 3 + kRounds);
}

}  // namespace
}  // namespace velmo
