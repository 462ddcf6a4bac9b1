/*
 * Serves scripted HTTP answers from one background thread, which accepts a connection, answers it
 * and lets the socket close before taking the next. The test thread adds handlers and reads the
 * record meanwhile, so both sit behind m_. Only the request head is parsed; a request body is not
 * recorded.
 */
#include "tests/fakes/cloud/cloud_server.h"

#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <istream>

namespace velmo::testing {
namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  // Blank input leaves early, since substr would throw on a start of npos.
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

}  // namespace

// Port 0 lets the system pick a free port. The acceptor is already listening when the thread
// starts, so base_url() works as soon as the constructor returns.
FakeCloud::FakeCloud() : acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
  thread_ = std::thread([this] { serve(); });
}

FakeCloud::~FakeCloud() {
  // The flag must be up before the wake-up connection: serve() checks it right after accept
  // returns, and would otherwise go back to waiting and block the join.
  stopping_ = true;
  // Wake the blocking accept with one last connection.
  boost::system::error_code ec;
  tcp::socket poke(io_);
  poke.connect(acceptor_.local_endpoint(), ec);
  thread_.join();
}

void FakeCloud::on(const std::string& path, Handler handler) {
  std::lock_guard lk(m_);
  handlers_[path] = std::move(handler);
}

void FakeCloud::set(const std::string& path, CloudReply reply) {
  on(path, [reply](const CloudRequest&) { return reply; });
}

std::string FakeCloud::base_url() const {
  return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port());
}

int FakeCloud::hits(const std::string& path) const {
  std::lock_guard lk(m_);
  int n = 0;
  for (const auto& r : requests_) n += r.path == path ? 1 : 0;
  return n;
}

std::vector<CloudRequest> FakeCloud::requests() const {
  std::lock_guard lk(m_);
  return requests_;
}

void FakeCloud::serve() {
  for (;;) {
    tcp::socket socket(io_);
    boost::system::error_code ec;
    acceptor_.accept(socket, ec);
    if (stopping_) return;
    if (!ec) answer(socket);
  }
}

void FakeCloud::answer(tcp::socket& socket) {
  boost::system::error_code ec;
  asio::streambuf buf;
  asio::read_until(socket, buf, "\r\n\r\n", ec);
  if (ec) return;
  std::istream in(&buf);
  std::string method, target, version;
  in >> method >> target >> version;
  std::string line;
  // Takes the line break left behind the version. Without it the header loop would read "\r" first
  // and stop with no headers.
  std::getline(in, line);
  CloudRequest request;
  // "/a?b=1" splits at 2 into "/a" and "b=1"; without a "?" substr takes the whole target as the
  // path.
  const auto q = target.find('?');
  request.path = target.substr(0, q);
  request.query = q == std::string::npos ? "" : target.substr(q + 1);
  while (std::getline(in, line) && line != "\r") {
    const auto colon = line.find(':');
    if (colon != std::string::npos) request.headers[lower(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
  }
  // The handler is copied out under the lock and run after its release, so it may itself call
  // on(), hits() or requests() without a deadlock.
  Handler handler;
  {
    std::lock_guard lk(m_);
    requests_.push_back(request);
    if (auto it = handlers_.find(request.path); it != handlers_.end()) handler = it->second;
  }
  CloudReply reply = handler ? handler(request) : CloudReply{404, "Not Found", {}, "missing"};
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
  for (const auto& [k, v] : reply.headers) out += k + ": " + v + "\r\n";
  out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
  out += reply.body;
  asio::write(socket, asio::buffer(out), ec);
}

}  // namespace velmo::testing
