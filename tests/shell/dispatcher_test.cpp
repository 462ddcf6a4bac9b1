// The command dispatcher: exact names, arguments by key and kind, where the
// bodies run, and how answers and failures reach the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "config/access_list.h"
#include "shell/dispatcher.h"
#include "tests/shell/shell_fixture.h"

namespace velmo::testing {
namespace {

using commands::CommandTable;
using commands::Outcome;
using Json = nlohmann::json;

// What a body received, as JSON: "<absent>" for an absent optional value,
// {"value": v} for a JSON value (so null stays visible), {"float": d} for a
// 64-bit float.
Json seen(const std::string& s) { return s; }
Json seen(std::int64_t v) { return v; }
// The wrapper marks that the body took a double. A plain 1 would look the same as an integer
// argument in the case table.
Json seen(double v) { return Json{{"float", v}}; }
Json seen(bool v) { return v; }
// Without the wrapper a JSON null handed to the body could not be told from other results, and the
// text "12" would look like a text argument.
Json seen(const Json& v) { return Json{{"value", v}}; }
Json seen(const std::vector<std::string>& v) { return v; }
Json seen(const commands::UploadAssetInput& in) {
  return Json{{"session_id", in.session_id ? Json(*in.session_id) : Json("<absent>")},
              {"item_id", in.item_id},
              {"kind", in.kind},
              {"bytes_base64", in.bytes_base64},
              {"filename", in.filename}};
}
// Must stay below the other overloads. For types such as bool or std::string the call inside finds
// only the overloads declared before this template, so one added further down would not be seen.
template <class T>
Json seen(const std::optional<T>& v) {
  return v ? seen(*v) : Json("<absent>");
}

// Runs commands through the dispatcher as a page's call would, either against a small table made
// by the test or against the real one, on the App and state that ShellTest sets up.
class DispatcherTest : public ShellTest {
 protected:
  // Calls `name` of `table` with `args`; answers what the dispatcher gave.
  std::optional<Answers::Answer> call(const CommandTable& table, const std::string& name, Json args) {
    // The collector lives only as long as this call, and the responder handed to the dispatcher
    // reports into it. That is why the answer is awaited before returning, even for commands that
    // run on another thread.
    Answers answers;
    platform::CommandCall c{name, std::move(args), "main", "velmo://app/tiktok.html", answers.responder()};
    // False means that no command has this name. The caller then gets nullopt, which keeps "not
    // handled" apart from "handled and refused".
    if (!commands::dispatch_with(table, *app, std::move(c))) {
      EXPECT_EQ(answers.size(), 0u) << "an unhandled call must not be answered";
      return std::nullopt;
    }
    EXPECT_TRUE(answers.wait(1));
    return answers.list.at(0);
  }
  // The same call against the application's real table.
  std::optional<Answers::Answer> call(const std::string& name, Json args) {
    return call(commands::command_table(), name, std::move(args));
  }
};

// Builds a table with the single command "probe", whose body takes one argument of the given kind
// and writes what it received to *out. The parameter type comes from Kind::type, so the dispatcher
// does the same conversion as for a real command. The pointer is kept in the body, so its target
// must outlive the calls.
template <class Kind>
CommandTable probe_table(Kind kind, Json* out) {
  CommandTable t;
  t.commands.emplace("probe", commands::sync_command(
                                  "probe",
                                  [out](platform::App&, typename Kind::type v) -> Outcome {
                                    *out = seen(v);
                                    // The answer is fixed on purpose: what the body received is
                                    // checked through *out, and this text only shows that it ran
                                    // to its end.
                                    return commands::Answer("ran");
                                  },
                                  kind));
  return t;
}

// One row of the argument table: a kind by name, the arguments, and the outcome, written as JSON
// text or as a refusal.
struct KindCase {
  std::string kind;
  std::string args;      // the call's argument object
  std::string expected;  // what the body received, or "!" + the refusal's ending
};

TEST_F(DispatcherTest, ArgumentsAreTakenByKeyAndKindWithoutConversion) {
  // For each kind the rows go through absent, null, wrong type and good values. Optional kinds
  // read null as absent, but an empty text or list stays a value. A required JSON value accepts
  // null, as null is itself JSON. The integer rows sit on the edges of 64 bits:
  // 9223372036854775807 passes, and one more is refused for its range, not its type. 4.0 is
  // refused although it is whole, because it was written as a float.
  const std::vector<KindCase> cases = {
      {"text", R"({})", "!is missing."},
      {"text", R"({"k": null})", "!must not be null."},
      {"text", R"({"k": 5})", "!must be a text."},
      {"text", R"({"k": "5", "other": 1})", R"("5")"},
      {"optional text", R"({})", R"("<absent>")"},
      {"optional text", R"({"k": null})", R"("<absent>")"},
      {"optional text", R"({"k": 12})", "!must be a text."},
      {"optional text", R"({"k": ""})", R"("")"},
      {"integer", R"({})", "!is missing."},
      {"integer", R"({"k": null})", "!must not be null."},
      {"integer", R"({"k": "42"})", "!must be an integer."},
      {"integer", R"({"k": 4.5})", "!must be an integer."},
      {"integer", R"({"k": 4.0})", "!must be an integer."},
      {"integer", R"({"k": true})", "!must be an integer."},
      {"integer", R"({"k": 9223372036854775808})", "!is out of the integer range."},
      {"integer", R"({"k": -9223372036854775809})", "!is out of the integer range."},
      {"integer", R"({"k": 9223372036854775807})", "9223372036854775807"},
      {"integer", R"({"k": -9223372036854775808})", "-9223372036854775808"},
      {"optional integer", R"({})", R"("<absent>")"},
      {"optional integer", R"({"k": null})", R"("<absent>")"},
      {"optional integer", R"({"k": "7"})", "!must be an integer."},
      {"optional integer", R"({"k": 7.25})", "!must be an integer."},
      {"optional integer", R"({"k": 18446744073709551615})", "!is out of the integer range."},
      {"optional integer", R"({"k": -3})", "-3"},
      {"number", R"({})", "!is missing."},
      {"number", R"({"k": null})", "!must not be null."},
      {"number", R"({"k": "1"})", "!must be a number."},
      {"number", R"({"k": 1})", R"({"float": 1.0})"},
      {"number", R"({"k": 0.25})", R"({"float": 0.25})"},
      {"optional boolean", R"({})", R"("<absent>")"},
      {"optional boolean", R"({"k": null})", R"("<absent>")"},
      {"optional boolean", R"({"k": "true"})", "!must be true or false."},
      {"optional boolean", R"({"k": 1})", "!must be true or false."},
      {"optional boolean", R"({"k": false})", "false"},
      {"JSON value", R"({})", "!is missing."},
      {"JSON value", R"({"k": null})", R"({"value": null})"},
      {"JSON value", R"({"k": "12"})", R"({"value": "12"})"},
      {"optional JSON value", R"({})", R"("<absent>")"},
      {"optional JSON value", R"({"k": null})", R"("<absent>")"},
      {"optional JSON value", R"({"k": [1, {"a": 2}]})", R"({"value": [1, {"a": 2}]})"},
      {"optional list of texts", R"({})", R"("<absent>")"},
      {"optional list of texts", R"({"k": null})", R"("<absent>")"},
      {"optional list of texts", R"({"k": "gift"})", "!must be a list of texts."},
      {"optional list of texts", R"({"k": ["gift", 1]})", "!must be a list of texts."},
      {"optional list of texts", R"({"k": []})", R"([])"},
      {"optional list of texts", R"({"k": ["gift", "like"]})", R"(["gift", "like"])"},
      {"upload input", R"({})", "!is missing."},
      {"upload input", R"({"k": null})", "!must not be null."},
      {"upload input", R"({"k": "x"})", "!must be an object."},
      {"upload input", R"({"k": {"item_id": "i", "kind": "image", "bytes_base64": "QQ=="}})",
       "!needs the text member `filename`."},
      {"upload input", R"({"k": {"item_id": 1, "kind": "image", "bytes_base64": "QQ==", "filename": "a.png"}})",
       "!needs the text member `item_id`."},
      {"upload input",
       R"({"k": {"session_id": 3, "item_id": "i", "kind": "image", "bytes_base64": "QQ==", "filename": "a.png"}})",
       "!needs `session_id` as a text."},
      {"upload input", R"({"k": {"item_id": "i", "kind": "image", "bytes_base64": "QQ==", "filename": "a.png"}})",
       R"({"session_id": "<absent>", "item_id": "i", "kind": "image", "bytes_base64": "QQ==", "filename": "a.png"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind + " " + c.args);
    // A value that none of the expected results equals. If it is still there after the call, the
    // body was not entered.
    Json received = "<body did not run>";
    CommandTable table;
    // Each kind is a C++ type of its own, so the name in the row has to be turned into a type
    // here. The last branch takes whatever is left: a new kind needs its own branch, or its rows
    // would be run as upload input.
    if (c.kind == "text")
      table = probe_table(commands::Text{"k"}, &received);
    else if (c.kind == "optional text")
      table = probe_table(commands::OptText{"k"}, &received);
    else if (c.kind == "integer")
      table = probe_table(commands::Integer{"k"}, &received);
    else if (c.kind == "optional integer")
      table = probe_table(commands::OptInteger{"k"}, &received);
    else if (c.kind == "number")
      table = probe_table(commands::Number{"k"}, &received);
    else if (c.kind == "optional boolean")
      table = probe_table(commands::OptBool{"k"}, &received);
    else if (c.kind == "JSON value")
      table = probe_table(commands::Value{"k"}, &received);
    else if (c.kind == "optional JSON value")
      table = probe_table(commands::OptValue{"k"}, &received);
    else if (c.kind == "optional list of texts")
      table = probe_table(commands::OptTextList{"k"}, &received);
    else
      table = probe_table(commands::UploadInput{"k"}, &received);

    auto a = call(table, "probe", Json::parse(c.args));
    ASSERT_TRUE(a.has_value());
    // The row gives only the end of the message: "!is missing." stands for "Command probe:
    // argument `k` is missing." The whole text is compared, so the command and key are checked as
    // well.
    if (c.expected.starts_with("!")) {
      EXPECT_FALSE(a->ok);
      EXPECT_EQ(a->body, Json("Command probe: argument `k` " + c.expected.substr(1)));
      EXPECT_EQ(received, Json("<body did not run>"));
    } else {
      EXPECT_TRUE(a->ok) << a->body;
      EXPECT_EQ(a->body, Json("ran"));
      // The expected side is JSON text too, so a text result carries its own quotes in the table:
      // "5" in quotes is a text, -3 without them is a number.
      const auto want = Json::parse(c.expected);
      EXPECT_EQ(received, want);
      // The JSON library treats 1 and 1.0 as equal, so the comparison above would pass even if an
      // integer had come through. The stored type has to be asked for separately.
      if (want.is_object() && want.contains("float")) {
        EXPECT_TRUE(received["float"].is_number_float());
      }
    }
  }
}

// Near misses of a real command: other case, a space before or after, hyphens for underscores, and
// an empty name. None may be trimmed or folded into a match.
TEST_F(DispatcherTest, OnlyExactNamesAreHandled) {
  for (const std::string name :
       {"Notify_Dashboard_Heartbeat", "notify_dashboard_heartbeat ", " notify_dashboard_heartbeat",
        "NOTIFY_DASHBOARD_HEARTBEAT", "notify-dashboard-heartbeat", "unknown_command", ""}) {
    // The brackets make leading and trailing spaces visible in a failure message.
    SCOPED_TRACE("[" + name + "]");
    EXPECT_FALSE(call(name, Json::object()).has_value());
  }
  // Still zero, so none of the near misses reached the heartbeat body by another way.
  EXPECT_EQ(state->dashboard_heartbeat_ms.load(), 0);
  // The exact name works, and a key the command does not know is ignored rather than refused.
  auto a = call("notify_dashboard_heartbeat", Json{{"anything", 1}});
  ASSERT_TRUE(a.has_value());
  EXPECT_TRUE(a->ok);
  EXPECT_EQ(a->body, Json(nullptr));
  // The fixture's clock moves only when told to, so the stored time can be compared exactly.
  EXPECT_EQ(state->dashboard_heartbeat_ms.load(), clock.wall_ms());
}

TEST_F(DispatcherTest, TheTableHoldsTheOwnCommandsWithTheFiveAsynchronousOnes) {
  const auto& table = commands::command_table();
  // Equal sizes together with the lookup of each listed name below mean that the table has no
  // command beyond the list, provided the list repeats none.
  EXPECT_EQ(table.commands.size(), kOwnCommands.size());
  std::set<std::string> tasks;
  for (auto name : kOwnCommands) {
    const auto* c = table.find(name);
    ASSERT_NE(c, nullptr) << name;
    // The set is built from the table's own marking, so moving a command between running directly
    // and running as a task has to be repeated in the list below.
    if (c->runs == commands::Runs::Task) tasks.insert(c->name);
  }
  EXPECT_EQ(tasks, (std::set<std::string>{"connect_tiktok", "play_notif_sound", "check_app_update",
                                          "sync_remote_config", "sync_overlay_packages"}));
}

// A call to a real command that must fail on its arguments, and the key its refusal has to name.
struct RefusalCase {
  std::string command;
  std::string args;
  std::string key;
};

TEST_F(DispatcherTest, ArgumentRefusalsNameTheCommandAndTheFirstFailingKey) {
  // Arguments are checked in the command's own order and the first failure ends it: save_app_state
  // with sessionId 5 also lacks stateValue, yet the refusal names sessionId. For upload_asset the
  // key is the outer `input`, even though the fault is in a member of it.
  const std::vector<RefusalCase> cases = {
      {"save_app_state", R"({"sessionId": "s"})", "stateValue"},
      {"save_app_state", R"({"sessionId": 5})", "sessionId"},
      {"get_preference", R"({"key": "k"})", "namespace"},
      {"set_preference", R"({"namespace": "ui", "key": "language"})", "value"},
      {"highlight_tiktok_message", R"({"seq": "12"})", "seq"},
      {"highlight_tiktok_message", R"({"seq": 1.5})", "seq"},
      {"get_tiktok_messages", R"({"events": ["gift", 3]})", "events"},
      {"get_tiktok_messages", R"({"limit": "10"})", "limit"},
      {"open_external_url", R"({"url": null})", "url"},
      {"upload_asset", R"({"input": {"item_id": "a"}})", "input"},
      {"play_notif_sound", R"({"src": "https://example.com/a.mp3"})", "volume"},
      {"play_notif_sound", R"({"volume": 1})", "src"},
      {"sync_remote_config", R"({"force": "yes"})", "force"},
      {"sync_overlay_packages", R"({"force": 0})", "force"},
      {"check_app_update", R"({"platform": 1})", "platform"},
      {"connect_tiktok", R"({})", "username"},
  };
  // Compared below with the thread on which each answer was given.
  const auto caller = std::this_thread::get_id();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args);
    auto a = call(c.command, Json::parse(c.args));
    ASSERT_TRUE(a.has_value());
    EXPECT_FALSE(a->ok);
    ASSERT_TRUE(a->body.is_string());
    // Only the start is compared, up to the space after the key. The endings are covered for each
    // kind by the argument test above.
    EXPECT_TRUE(a->body.get<std::string>().starts_with("Command " + c.command + ": argument `" + c.key + "` "))
        << a->body;
    // Asynchronous commands take their arguments inside their task.
    const bool task = commands::command_table().find(c.command)->runs == commands::Runs::Task;
    // Holds in both directions: a task's refusal must come from another thread, and a direct
    // command's refusal must come from the caller's.
    EXPECT_EQ(a->thread != caller, task);
  }
}

TEST_F(DispatcherTest, BodyFailuresAreAnsweredAsTheirText) {
  // From here on the store refuses its work, which gives a command that reads it a failure of its
  // own to report.
  state->store.db.mark_broken();
  auto a = call("get_live_stats", Json::object());
  ASSERT_TRUE(a.has_value());
  EXPECT_FALSE(a->ok);
  EXPECT_EQ(a->body, Json("Database lock failed."));

  // Spaces alone count as empty. The text differs from the database failure, so this check is
  // reached even though the store is broken.
  auto h = call("simulate_tiktok_hotkey", Json{{"hotkey", "  "}});
  ASSERT_TRUE(h.has_value());
  EXPECT_EQ(h->body, Json("TikTok hotkey is empty."));

  CommandTable table;
  table.commands.emplace("later", commands::sync_command("later", commands::not_available("later")));
  auto n = call(table, "later", Json::object());
  ASSERT_TRUE(n.has_value());
  EXPECT_FALSE(n->ok);
  EXPECT_EQ(n->body, Json("Command later is not available yet."));
}

TEST_F(DispatcherTest, WiredBodiesAnswerThroughTheTable) {
  auto status = call("get_tiktok_status", Json::object());
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->ok) << status->text;
  // The default "" lets a missing member fail the comparison with a readable message instead of
  // throwing.
  EXPECT_EQ(status->body.value("status", ""), "disconnected");

  auto upload = call("upload_asset", Json{{"input",
                                           {{"session_id", "s1"},
                                            {"item_id", "logo"},
                                            {"kind", "image"},
                                            {"bytes_base64", "iVBORw0KGgo="},
                                            {"filename", "a.png"}}}});
  ASSERT_TRUE(upload.has_value());
  EXPECT_TRUE(upload->ok) << upload->text;
  // The raw text is checked because Json sorts its members by name when parsing. Only the text
  // shows that file_name is written first.
  EXPECT_TRUE(upload->text.starts_with(R"({"file_name":)")) << upload->text;
  // The same kind and item as above, but with an .exe name, so the file type is what gets it
  // refused. The body's own message arrives without the "Command ..." prefix that argument
  // refusals have.
  auto refused =
      call("upload_asset",
           Json{{"input", {{"item_id", "logo"}, {"kind", "image"}, {"bytes_base64", "QQ=="}, {"filename", "a.exe"}}}});
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->body, Json("Unsupported file type"));

  auto catalog = call("get_theme_catalog", Json::object());
  ASSERT_TRUE(catalog.has_value());
  EXPECT_TRUE(catalog->ok) << catalog->text;
  EXPECT_TRUE(catalog->text.starts_with(R"({"last_checked_at":0,)")) << catalog->text;

  auto packages = call("get_overlay_package_catalog", Json::object());
  ASSERT_TRUE(packages.has_value());
  EXPECT_TRUE(packages->ok) << packages->text;
  // Before any sync the catalog is still a full record, with time 0, an empty version and an empty
  // list, so a page can read it without special cases.
  EXPECT_EQ(packages->text,
            R"({"last_checked_at":0,"catalog_version":"","runtime_api_version":"overlay-runtime-v1","packages":[]})");
}

TEST_F(DispatcherTest, OpenDockControlShowsTheConfiguredDockWindow) {
  // Start from a minimized window, so that opening it has something to undo, then clear the
  // journal to keep this step out of the comparison.
  ASSERT_TRUE(app->minimize("dock-control"));
  app->journal().clear();
  auto opened = call("open_dock_control", Json::object());
  ASSERT_TRUE(opened.has_value());
  EXPECT_TRUE(opened->ok) << opened->text;
  EXPECT_EQ(opened->text, "null");
  // Operations are compared in order: the window is shown and restored before it gets the focus,
  // and the script runs last.
  std::vector<std::string> ops_seen;
  for (const auto& r : app->journal().entries()) ops_seen.push_back(r.op + " " + r.label);
  EXPECT_EQ(ops_seen, (std::vector<std::string>{"show dock-control", "unminimize dock-control", "focus dock-control",
                                                "eval dock-control"}));

  // Makes the next show of this window fail. The command must then fail too and pass the window's
  // message on unchanged, instead of answering success.
  app->journal().fail_next("show", "dock-control", "window is gone");
  auto failed = call("open_dock_control", Json::object());
  ASSERT_TRUE(failed.has_value());
  EXPECT_FALSE(failed->ok);
  EXPECT_EQ(failed->body, Json("window is gone"));
}

TEST_F(DispatcherTest, AppStateArgumentsReachTheBodyAsGiven) {
  // The body answers with the document it saved, so the reply already shows that the object
  // arrived whole.
  auto saved = call("save_app_state", Json{{"sessionId", "s1"}, {"stateValue", {{"a", 1}}}});
  ASSERT_TRUE(saved.has_value());
  EXPECT_TRUE(saved->ok) << saved->text;
  EXPECT_EQ(saved->body, (Json{{"a", 1}}));
  auto read = call("get_app_state", Json{{"sessionId", "s1"}, {"unused", true}});
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->body, (Json{{"a", 1}}));

  // Refused before the body: nothing is stored.
  auto refused = call("save_app_state", Json{{"sessionId", "s2"}});
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE(refused->ok);
  auto other = call("get_app_state", Json{{"sessionId", "s2"}});
  ASSERT_TRUE(other.has_value());
  EXPECT_TRUE(other->ok);
  // The read succeeds for a session that was not saved, and the member stored for s1 does not leak
  // into s2.
  EXPECT_FALSE(other->body.contains("a"));

  // Null is a value for the document and "no session id" for the session.
  auto null_doc = call("save_app_state", Json{{"stateValue", nullptr}});
  ASSERT_TRUE(null_doc.has_value());
  EXPECT_TRUE(null_doc->ok) << null_doc->text;
  EXPECT_EQ(null_doc->body, Json(nullptr));
  // No key, null and the name "default" all lead to the same session, the one the save above used
  // by giving no sessionId.
  for (const auto& args : {Json::object(), Json{{"sessionId", nullptr}}, Json{{"sessionId", "default"}}}) {
    auto def = call("get_app_state", args);
    ASSERT_TRUE(def.has_value());
    EXPECT_EQ(def->body, Json(nullptr)) << args;
  }

  // Done last, because every later read from the store in this test would fail.
  state->store.db.mark_broken();
  auto pref = call("get_preference", Json{{"namespace", "ui"}, {"key", "language"}});
  ASSERT_TRUE(pref.has_value());
  EXPECT_FALSE(pref->ok);
  EXPECT_EQ(pref->body, Json("Database lock failed."));
}

TEST_F(DispatcherTest, RecordsKeepTheirMemberOrderAndFailuresAreJsonStrings) {
  CommandTable table;
  // Answer keeps members in the order they are set. zeta is set before alpha, so a sorted record
  // would give itself away.
  table.commands.emplace("record", commands::sync_command("record", [](platform::App&) -> Outcome {
                           commands::Answer a;
                           a["zeta"] = 1;
                           a["alpha"] = "é";
                           return a;
                         }));
  table.commands.emplace("fails", commands::sync_command("fails", [](platform::App&) -> Outcome {
                           return std::unexpected(std::string("Gagal \"x\""));
                         }));
  auto r = call(table, "record", Json::object());
  ASSERT_TRUE(r.has_value());
  // Compared as text, since the parsed body would lose the order. The é must also stay a plain
  // character and not become an escape.
  EXPECT_EQ(r->text, R"({"zeta":1,"alpha":"é"})");
  auto f = call(table, "fails", Json::object());
  ASSERT_TRUE(f.has_value());
  EXPECT_FALSE(f->ok);
  // A failure is quoted like any other JSON text, so its inner quotes are escaped and the page can
  // parse it.
  EXPECT_EQ(f->text, R"("Gagal \"x\"")");
}

TEST_F(DispatcherTest, CallsOfOneAsynchronousCommandRunAtTheSameTime) {
  // Each call waits inside its body until the other one has started too; run
  // one after the other, neither would finish.
  std::mutex m;
  // Shared by both bodies through the captured references, with `started` guarded by the mutex.
  // These have to stay in place until both answers are in.
  std::condition_variable cv;
  int started = 0;
  CommandTable table;
  table.commands.emplace("sync_overlay_packages",
                         commands::task_command(
                             "sync_overlay_packages",
                             [&](platform::App&, std::optional<bool>) -> Outcome {
                               // Waiting on the condition releases the mutex, which lets the
                               // second body in to raise the count to 2. That one finds the
                               // condition already true and wakes the first. The 30 seconds are
                               // only a limit that turns a hang into the answer "ran alone".
                               std::unique_lock lk(m);
                               ++started;
                               cv.notify_all();
                               if (!cv.wait_for(lk, std::chrono::seconds(30), [&] { return started >= 2; }))
                                 return std::unexpected(std::string("ran alone"));
                               return commands::Answer("together");
                             },
                             commands::OptBool{"force"}));
  Answers answers;
  // Both calls are sent before either answer is awaited; waiting in between would keep the second
  // from starting.
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(commands::dispatch_with(
        table, *app,
        {"sync_overlay_packages", Json::object(), "main", "velmo://app/tiktok.html", answers.responder()}));
  ASSERT_TRUE(answers.wait(2));
  for (const auto& a : answers.list) {
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.body, Json("together"));
  }
  // Two bodies that wait for each other cannot share a thread, so the answers must come from
  // different ones.
  EXPECT_NE(answers.list[0].thread, answers.list[1].thread);
}

}  // namespace
}  // namespace velmo::testing
