// The pages' command bridge below the windowing system: the messages pages
// post, the scripts that answer them, the bridge's own event commands, and
// the order in which the App hands window operations to a backend.
#include <gtest/gtest.h>

#include "platform/app.h"
#include "platform/bridge_protocol.h"

namespace velmo::testing {
namespace {

using Json = nlohmann::json;
using platform::App;

TEST(BridgeMessageTest, ReadsWellFormedMessagesAndNamesWhatIsWrong) {
  auto ok = platform::parse_bridge_message(R"({"id":7,"cmd":"get_settings_status","args":{"a":1}})");
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(ok->id, 7);
  EXPECT_EQ(ok->cmd, "get_settings_status");
  EXPECT_EQ(ok->args, (Json{{"a", 1}}));
  // Absent and null args both become an empty object, so a command body can look up its keys
  // without first asking whether arguments came at all.
  for (const auto* text : {R"({"id":1,"cmd":"x"})", R"({"id":1,"cmd":"x","args":null})"}) {
    auto m = platform::parse_bridge_message(text);
    ASSERT_TRUE(m) << text;
    EXPECT_EQ(m->args, Json::object()) << text;
  }
  struct Bad {
    const char* text;
    const char* error;
  };
  // Each text breaks one rule, so the error shows which check refused it. Empty text is not JSON
  // and [1] is JSON of the wrong kind, yet both get the same error; 1.5 is a number but no
  // integer; an empty cmd counts as no name.
  for (const auto& c : {
           Bad{"", "a bridge message must be a JSON object"},
           Bad{"[1]", "a bridge message must be a JSON object"},
           Bad{R"({"cmd":"x"})", "a bridge message needs an integer `id`"},
           Bad{R"({"id":1.5,"cmd":"x"})", "a bridge message needs an integer `id`"},
           Bad{R"({"id":1,"cmd":""})", "a bridge message needs a command name `cmd`"},
           Bad{R"({"id":1,"cmd":3})", "a bridge message needs a command name `cmd`"},
           Bad{R"({"id":1,"cmd":"x","args":[1]})", "the arguments of `x` must be a JSON object"},
       }) {
    auto m = platform::parse_bridge_message(c.text);
    ASSERT_FALSE(m) << c.text;
    EXPECT_EQ(m.error(), c.error) << c.text;
  }
}

TEST(BridgeMessageTest, AnswersAndEventsAreQuotedScriptArguments) {
  // Page-chosen texts end up inside string literals, never as code.
  EXPECT_EQ(platform::event_script("a\");alert(1);//\u2028", R"({"x":"</script>"})"),
            R"(window.__velmoBridge&&window.__velmoBridge.event("a\");alert(1);//\u2028","{\"x\":\"</script>\"}");)");
  // The body is already JSON, here a string with its own quotes, so the inner quotes are escaped
  // again and the page receives JSON text rather than a value.
  EXPECT_EQ(platform::answer_script(12, false, R"("Command x not allowed by ACL")"),
            R"(window.__velmoBridge&&window.__velmoBridge.answer(12,false,"\"Command x not allowed by ACL\"");)");
  const auto token = platform::new_bridge_token();
  EXPECT_EQ(token.size(), 48u);
  EXPECT_NE(token, platform::new_bridge_token());
  const auto script = platform::bridge_script(token);
  // The first check finds the token as a quoted constant; the second shows that no placeholder was
  // left elsewhere in the script.
  EXPECT_NE(script.find("const token = \"" + token + "\";"), std::string::npos);
  EXPECT_EQ(script.find("@TOKEN@"), std::string::npos);
}

// A backend that records what it is handed, in order.
struct RecordingBackend : platform::WindowBackend {
  // One entry per recorded call: the operation, then the label and, where there is one, the script
  // or address. Tests compare the whole list, so a missing, extra or misplaced call fails them.
  std::vector<std::string> calls;
  void create_window(const platform::WindowSpec& spec, const std::string& address) override {
    calls.push_back("create " + spec.label + " " + address);
  }
  void show(const std::string& l) override { calls.push_back("show " + l); }
  void hide(const std::string& l) override { calls.push_back("hide " + l); }
  void minimize(const std::string& l) override { calls.push_back("minimize " + l); }
  void unminimize(const std::string& l) override { calls.push_back("unminimize " + l); }
  void focus(const std::string& l) override { calls.push_back("focus " + l); }
  void close(const std::string& l) override { calls.push_back("close " + l); }
  void eval(const std::string& l, const std::string& s) override { calls.push_back("eval " + l + " " + s); }
  void navigate(const std::string& l, const std::string& a) override { calls.push_back("navigate " + l + " " + a); }
  void install_tray(const platform::TraySpec& spec) override { calls.push_back("tray " + spec.tooltip); }
  // Returns at once, and wake records nothing: the tests have no native loop and drain the App's
  // queue themselves with run_pending.
  void run() override {}
  void wake() override {}
  void quit() override { calls.push_back("quit"); }
};

struct Answer {
  bool ok;
  Json body;
};

class BackendTest : public ::testing::Test {
 protected:
  // The backend is set before the windows are created, so both creations are queued for it.
  // Nothing is drained here: a test that wants to see only its own calls first calls run_pending
  // and clears the list.
  void SetUp() override {
    app.set_backend(backend);
    // The window label alone decides. The two windows made below pass, and other labels, such as
    // splashscreen, are refused.
    app.set_access_check([](const std::string& label, const std::string&, const std::string&) {
      return label == "main" || label == "dock-control";
    });
    for (const auto* label : {"main", "dock-control"}) {
      platform::WindowSpec spec;
      spec.label = label;
      spec.url = std::string(label) + ".html";
      ASSERT_TRUE(app.create_window(spec));
    }
  }
  // Sends a command as a page would and drains the queue, so that answers and backend calls can be
  // checked as soon as it returns.
  void invoke(const std::string& name, Json args, const std::string& label = "main") {
    app.invoke({name, std::move(args), label, "velmo://app/main.html", [this](bool ok, std::string text) {
                  answers.push_back({ok, Json::parse(text)});
                }});
    app.run_pending();
  }

  // Shared with the App, so the test can still read the calls after handing the backend over.
  std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
  App app;
  std::vector<Answer> answers;
};

TEST_F(BackendTest, OperationsReachTheBackendInOrderOnTheMainLoop) {
  ASSERT_TRUE(app.show("main"));
  ASSERT_TRUE(app.navigate("main", "overlay/chat"));
  ASSERT_TRUE(app.eval("main", "1+1"));
  EXPECT_FALSE(app.hide("nowhere"));  // refused operations never reach it
  ASSERT_TRUE(app.close("dock-control"));
  EXPECT_TRUE(backend->calls.empty()) << "nothing before the main loop runs";
  app.run_pending();
  EXPECT_EQ(backend->calls, (std::vector<std::string>{
                                "create main velmo://app/main.html",
                                "create dock-control velmo://app/dock-control.html",
                                "show main",
                                "navigate main velmo://app/overlay/chat",
                                "eval main 1+1",
                                "close dock-control",
                            }));
  // Until a page reports itself, the App answers the address it was asked for; page_loaded then
  // replaces it with the one given there, here with .html added.
  EXPECT_EQ(app.url("main").value(), "velmo://app/overlay/chat");
  app.page_loaded("main", "velmo://app/overlay/chat.html");
  EXPECT_EQ(app.url("main").value(), "velmo://app/overlay/chat.html");
  app.exit(0);
  EXPECT_EQ(backend->calls.back(), "quit");
}

TEST_F(BackendTest, PagesEmitEventsToEveryWindowOrToOne) {
  app.run_pending();
  backend->calls.clear();
  invoke("event.emit", {{"event", "velmo:ping"}, {"payload", {{"n", 1}}}});
  invoke("event.emit_to", {{"event", "velmo:only"}, {"target", "dock-control"}, {"payload", "x"}});
  invoke("event.listen", {{"event", "velmo:ping"}});
  ASSERT_EQ(answers.size(), 3u);
  for (const auto& a : answers) EXPECT_TRUE(a.ok) << a.body;
  // The emit reaches both windows, dock-control before main although main was created first. The
  // emit_to makes a single eval, and listen is answered without a backend call.
  EXPECT_EQ(backend->calls, (std::vector<std::string>{
                                "eval dock-control " + platform::event_script("velmo:ping", R"({"n":1})"),
                                "eval main " + platform::event_script("velmo:ping", R"({"n":1})"),
                                "eval dock-control " + platform::event_script("velmo:only", R"("x")"),
                            }));
  // The journal counts emits, not windows reached: two events here, although three scripts ran.
  const auto emitted = app.journal().events();
  ASSERT_EQ(emitted.size(), 2u);
  EXPECT_EQ(emitted[0], (std::pair<std::string, Json>{"velmo:ping", {{"n", 1}}}));

  answers.clear();
  // Three different refusals: no event name, a target that does not exist, and a calling window
  // the access check rejects. Each is still answered, so the page learns why.
  invoke("event.emit", {{"payload", 1}});
  invoke("event.emit_to", {{"event", "e"}, {"target", "nowhere"}});
  invoke("event.emit", {{"event", "e"}}, "splashscreen");
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0].body, "invalid args `event` for command `event.emit`: expected a non-empty string");
  EXPECT_EQ(answers[1].body, "window not found: nowhere");
  EXPECT_EQ(answers[2].body, "Command event.emit not allowed by ACL");
  for (const auto& a : answers) EXPECT_FALSE(a.ok);
}

TEST_F(BackendTest, AnswersGoToTheAskingWindow) {
  app.run_pending();
  backend->calls.clear();
  // The id 4 and the body go into the script unchanged, and only the asking window runs it.
  app.deliver_answer("dock-control", 4, true, R"({"ok":true})");
  app.run_pending();
  EXPECT_EQ(backend->calls,
            (std::vector<std::string>{"eval dock-control " + platform::answer_script(4, true, R"({"ok":true})")}));
}

}  // namespace
}  // namespace velmo::testing
