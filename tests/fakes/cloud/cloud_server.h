#pragma once
// A loopback stand-in for the maker's cloud (catalog, releases, package
// downloads) and for the remote configuration host: each path answers
// through a handler set by the test, every request is recorded, and hits are
// counted per path. One connection at a time, on a free port.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace velmo::testing {

struct CloudRequest {
  std::string path;                            // before "?"
  std::string query;                           // after "?", raw
  std::map<std::string, std::string> headers;  // lower-cased names
};

struct CloudReply {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

class FakeCloud {
 public:
  using Handler = std::function<CloudReply(const CloudRequest&)>;

  FakeCloud();
  ~FakeCloud();
  FakeCloud(const FakeCloud&) = delete;
  FakeCloud& operator=(const FakeCloud&) = delete;

  // Paths without a handler answer 404.
  void on(const std::string& path, Handler handler);
  // A fixed answer for the path.
  void set(const std::string& path, CloudReply reply);

  std::string base_url() const;  // "http://127.0.0.1:{port}"
  std::string url(const std::string& path) const { return base_url() + path; }
  int hits(const std::string& path) const;
  std::vector<CloudRequest> requests() const;

 private:
  void serve();
  void answer(boost::asio::ip::tcp::socket& socket);

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex m_;
  std::map<std::string, Handler> handlers_;
  std::vector<CloudRequest> requests_;
  std::thread thread_;
};

}  // namespace velmo::testing
