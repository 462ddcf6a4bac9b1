#pragma once
// Shared test setup for the live client: a test CA, the web front and push
// stand-ins, and service settings that send the real host names to them.
#include <chrono>
#include <future>
#include <memory>
#include <string>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_future.hpp>

#include "harbex_live/src/config.h"
#include "tests/fakes/live/push_server.h"
#include "tests/fakes/live/test_ca.h"
#include "tests/fakes/live/web_front.h"

namespace velmo::live_test {

// The CA of this test process, made once.
inline const fakes::TestCa& test_ca() {
  static const fakes::TestCa ca = [] {
    harbex_live::LiveServiceSettings defaults;
    std::vector<std::string> hosts(defaults.ws_hosts.begin(), defaults.ws_hosts.end());
    hosts.push_back("www.tiktok.com");
    return fakes::make_test_ca(hosts);
  }();
  return ca;
}

// Settings that keep the real names and reach the stand-ins.
inline harbex_live::LiveServiceSettings settings_for(std::uint16_t web_port, std::uint16_t push_port) {
  harbex_live::LiveServiceSettings s;
  s.extra_trust_anchors_pem = test_ca().ca_pem;
  s.connect_to.push_back({"www.tiktok.com", 443, "127.0.0.1", web_port});
  for (const std::string& host : s.ws_hosts) s.connect_to.push_back({host, 443, "127.0.0.1", push_port});
  return s;
}

// Runs one coroutine on `pool` and waits for its result.
template <class T>
T run_on(boost::asio::thread_pool& pool, boost::asio::awaitable<T> work) {
  return boost::asio::co_spawn(pool, std::move(work), boost::asio::use_future).get();
}

}  // namespace velmo::live_test
