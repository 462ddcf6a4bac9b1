#pragma once
// The command dispatcher: finds a page's command by its exact name, takes its
// arguments by key and kind, and runs its body on the main thread or as a
// task on the async run time. The answer is the body's JSON, or its failure
// text as a JSON string.
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "platform/app.h"
#include "shell/command_args.h"
#include "store/desktop_error.h"
#include "store/registered_state.h"
#include "store/store_state.h"

namespace velmo::commands {

using platform::App;
using platform::CommandCall;

// What a body gives: its answer, or the failure text the page is rejected
// with. Records keep their members in declaration order, objects built at run
// time their sorted keys.
using Answer = nlohmann::ordered_json;
using Outcome = std::expected<Answer, std::string>;

enum class Runs { Main, Task };

struct Command {
  std::string name;
  Runs runs = Runs::Main;
  // Takes the arguments and runs the body.
  std::function<Outcome(App&, const Json& args)> run;
};

struct CommandTable {
  std::unordered_map<std::string, Command> commands;
  const Command* find(std::string_view name) const;
};

// Builds a command whose body is called as body(app, value...) with the
// arguments taken in the order given; the first argument that fails answers
// its refusal and the body does not run.
template <class Body, class... Kinds>
Command command(std::string name, Runs runs, Body body, Kinds... kinds) {
  auto run = [name, body = std::move(body), kinds...](App& app, const Json& args) mutable -> Outcome {
    std::tuple<std::optional<typename Kinds::type>...> values;
    std::string refusal;
    auto take_one = [&](auto& slot, const auto& kind) {
      if (!refusal.empty()) return;
      auto v = kind.take(args, name);
      if (!v) {
        refusal = std::move(v.error());
        return;
      }
      slot.emplace(std::move(*v));
    };
    std::apply([&](auto&... slots) { (take_one(slots, kinds), ...); }, values);
    if (!refusal.empty()) return std::unexpected(std::move(refusal));
    return std::apply([&](auto&... slots) -> Outcome { return body(app, std::move(*slots)...); }, values);
  };
  return Command{std::move(name), runs, std::move(run)};
}

template <class Body, class... Kinds>
Command sync_command(std::string name, Body body, Kinds... kinds) {
  return command(std::move(name), Runs::Main, std::move(body), kinds...);
}
template <class Body, class... Kinds>
Command task_command(std::string name, Body body, Kinds... kinds) {
  return command(std::move(name), Runs::Task, std::move(body), kinds...);
}

// The body of a command whose subsystem is not part of this build yet.
inline auto not_available(const std::string& name) {
  return [name](App&, auto&&...) -> Outcome { return std::unexpected("Command " + name + " is not available yet."); };
}

// Turning a body's result into an outcome: a JSON value as it is, a record
// through its to_json, nothing as null, a failure as its display text.
template <class T>
Outcome answer(DResult<T> r) {
  if (!r) return std::unexpected(r.error().display());
  if constexpr (std::is_same_v<T, void>) {
    return Answer(nullptr);
  } else if constexpr (std::is_same_v<T, Json> || std::is_same_v<T, Answer>) {
    return Answer(std::move(*r));
  } else {
    return Answer(to_json(*r));
  }
}

// Runs `f` on a registered state record (the store's unless another area's is
// named: on_state<GameDockState>(app, f)) and answers its result. The shell
// hands calls over only after the setup hook registered the state.
template <class State = StoreState, class F>
Outcome on_state(App& app, F&& f) {
  auto state = app.state<State>();
  if (!state) return std::unexpected(std::string(kStateNotReady));
  return answer(std::forward<F>(f)(*state));
}

// The application's command table.
const CommandTable& command_table();

// Dispatches one call against `table`: false when the name is no command of
// it (nothing is answered then); otherwise the call is answered exactly once,
// at once for a main-thread command, from its task for an asynchronous one.
bool dispatch_with(const CommandTable& table, App& app, CommandCall call);

}  // namespace velmo::commands

namespace velmo {
// The one handler of page commands, registered with the shell.
bool dispatch_command(platform::App& app, platform::CommandCall call);
}  // namespace velmo
