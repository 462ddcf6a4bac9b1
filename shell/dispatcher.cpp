/*
 * Carries a page's command from name lookup to its answer: dispatch_command supplies the
 * application's table, dispatch_with chooses where the body runs, and respond sends the outcome
 * back as JSON text.
 */
#include "shell/dispatcher.h"

#include <boost/asio/post.hpp>

namespace velmo::commands {
namespace {

void respond(const CommandCall& call, Outcome out) {
  if (!call.respond) return;
  if (out)
    call.respond(true, out->dump(-1, ' ', false, Json::error_handler_t::replace));
  else
    call.respond(false, Json(std::move(out.error())).dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

const Command* CommandTable::find(std::string_view name) const {
  auto it = commands.find(std::string(name));
  return it == commands.end() ? nullptr : &it->second;
}

bool dispatch_with(const CommandTable& table, App& app, CommandCall call) {
  const Command* c = table.find(call.name);
  if (!c) return false;
  if (c->runs == Runs::Main) {
    respond(call, c->run(app, call.args));
    return true;
  }
  // The task may run after this function has returned, so it owns a copy of the body and the moved
  // call; `app` is only referenced and must outlive it.
  boost::asio::post(app.runtime(),
                    [&app, run = c->run, call = std::move(call)]() mutable { respond(call, run(app, call.args)); });
  return true;
}

}  // namespace velmo::commands

namespace velmo {
bool dispatch_command(platform::App& app, platform::CommandCall call) {
  return commands::dispatch_with(commands::command_table(), app, std::move(call));
}
}  // namespace velmo
