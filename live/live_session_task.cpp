#include "live/live_session_task.h"

#include <boost/asio/post.hpp>

#include "live/tiktok_connection.h"

namespace velmo {

void start_live_session_task(platform::App& app, std::string username, std::uint64_t generation) {
  boost::asio::post(app.runtime(), [&app, username = std::move(username), generation] {
    // The live client is not part of this build yet: the connect fails.
    (void)username;
    set_tiktok_connect_failed(app, generation, "connection closed");
  });
}

}  // namespace velmo
