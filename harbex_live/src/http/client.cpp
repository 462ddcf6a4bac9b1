#include "harbex_live/src/http/client.h"

#include <sys/socket.h>

#include <algorithm>
#include <mutex>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/status.hpp>

#include "harbex_live/src/http/request_threads.h"
#include "harbex_live/src/text.h"
#include "harbex_live/src/trust_anchors.h"
#include "platform/curl_global.h"
#include "platform/http_request.h"

namespace asio = boost::asio;

namespace harbex_live {

void AbortSignal::raise() {
  raised_.store(true, std::memory_order_release);
  std::lock_guard lock(mutex_);
  for (int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
}

bool AbortSignal::add_socket(int fd) {
  std::lock_guard lock(mutex_);
  if (raised()) return false;
  sockets_.push_back(fd);
  return true;
}

void AbortSignal::remove_socket(int fd) {
  std::lock_guard lock(mutex_);
  std::erase(sockets_, fd);
}

bool valid_header_value(std::string_view value) {
  for (char ch : value) {
    auto b = static_cast<unsigned char>(ch);
    if (!(b == '\t' || (b >= 0x20 && b != 0x7F))) return false;
  }
  return true;
}

std::string status_text(long status) {
  std::string out = std::to_string(status);
  if (status >= 100 && status <= 999) {
    auto reason = boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(status));
    if (reason != "<unknown-status>") {
      out += ' ';
      out.append(reason.data(), reason.size());
      return out;
    }
  }
  return out + " <unknown status code>";
}

namespace {

bool proxy_url_acceptable(const std::string& proxy) {
  CURLU* u = curl_url();
  if (u == nullptr) return false;
  bool ok = curl_url_set(u, CURLUPART_URL, proxy.c_str(), 0) == CURLUE_OK;
  if (ok) {
    char* scheme = nullptr;
    ok = curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
    if (ok) {
      std::string s = scheme;
      ok = s == "http" || s == "https" || s == "socks4" || s == "socks4a" || s == "socks5" || s == "socks5h";
    }
    curl_free(scheme);
  }
  curl_url_cleanup(u);
  return ok;
}

// One request's working state, shared by the waiting coroutine and the thread.
struct Transfer {
  HttpClientOptions client;
  std::string url;
  bool read_body = true;
  std::shared_ptr<AbortSignal> abort;

  HttpResponse response;
  bool failed = false;
  std::string failure;
};

velmo::platform::HttpRequest request_of(const Transfer& t) {
  velmo::platform::HttpRequest request;
  request.url = t.url;
  request.headers = t.client.default_headers;
  request.user_agent = t.client.user_agent;
  request.follow_redirects = t.client.follow_redirects;
  request.max_redirects = 10;
  const auto timeout_ms =
      std::max<long long>(1, std::chrono::duration_cast<std::chrono::milliseconds>(t.client.timeout).count());
  request.limits.total_timeout = std::chrono::milliseconds(std::min<long long>(timeout_ms, 0x7FFFFFFF));
  request.proxy = t.client.proxy;
  if (const LiveServiceSettings* service = t.client.service) {
    for (const ConnectTo& c : service->connect_to)
      request.connect_to.push_back(c.host + ":" + std::to_string(c.port) + ":" + c.to_host + ":" +
                                   std::to_string(c.to_port));
    if (!service->extra_trust_anchors_pem.empty()) {
      request.tune_tls = [service](void* tls_context) {
        return add_trust_anchors(static_cast<SSL_CTX*>(tls_context), service->extra_trust_anchors_pem);
      };
    }
  }
  // Each socket is known to the abort signal while open, so raising it ends
  // the request at once; a raised signal also stops the transfer's loop.
  if (AbortSignal* abort = t.abort.get()) {
    request.stop_requested = [abort] { return abort->raised(); };
    request.on_socket_open = [abort](int fd) { return abort->add_socket(fd); };
    request.on_socket_close = [abort](int fd) { abort->remove_socket(fd); };
  }
  // Headers are all a body-less request needs: stop at the body.
  if (!t.read_body) request.accept_body = [](long, const velmo::platform::HttpHeaders&) { return false; };
  return request;
}

void run_transfer(Transfer& t) {
  if (t.abort && t.abort->raised()) {
    t.failed = true;
    t.failure = "request aborted";
    return;
  }
  velmo::platform::HttpReply reply = velmo::platform::run_http_request(request_of(t));
  t.response.status = reply.status;
  t.response.headers = std::move(reply.headers);
  t.response.body = std::move(reply.body);
  if (reply.end != velmo::platform::HttpEnd::Failed) return;
  t.failed = true;
  if (reply.fault == velmo::platform::HttpFault::NoClient) {
    t.failure = curl_easy_strerror(CURLE_FAILED_INIT);
    return;
  }
  std::string text = std::move(reply.error_text);
  if (t.abort && t.abort->raised()) text = "request aborted";
  if (t.client.proxy) text = redact_secret(std::move(text), url_userinfo(*t.client.proxy));
  t.failure = std::move(text);
}

}  // namespace

LiveResult<HttpClientOptions> make_http_client(HttpClientOptions options) {
  if (!valid_header_value(options.user_agent))
    return std::unexpected(TikTokLiveError::http("builder error: failed to parse header value"));
  if (options.proxy && !proxy_url_acceptable(*options.proxy))
    return std::unexpected(TikTokLiveError::http("builder error: invalid proxy url"));
  return options;
}

asio::awaitable<std::expected<HttpResponse, HttpFailure>> http_get(const HttpClientOptions& client, std::string url,
                                                                   bool read_body, std::shared_ptr<AbortSignal> abort) {
  auto transfer = std::make_shared<Transfer>();
  transfer->client = client;
  transfer->url = std::move(url);
  transfer->read_body = read_body;
  transfer->abort = std::move(abort);

  // Every request can be aborted: by its caller, or when the process exits.
  if (!transfer->abort) transfer->abort = std::make_shared<AbortSignal>();
  velmo::platform::ensure_curl_global();

  auto executor = co_await asio::this_coro::executor;
  // Named, not a temporary inside the co_await expression: g++ 12 destroys
  // such temporaries twice.
  auto start = [transfer, executor](auto handler) {
    start_request_thread(
        executor, transfer->abort, [transfer] { run_transfer(*transfer); },
        [handler = std::move(handler), work = asio::make_work_guard(executor)]() mutable {
          auto ex = asio::get_associated_executor(handler, work.get_executor());
          asio::post(ex, std::move(handler));
          work.reset();
        });
  };
  co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(start, asio::use_awaitable);

  if (transfer->failed) co_return std::unexpected(HttpFailure{transfer->failure});
  co_return std::move(transfer->response);
}

}  // namespace harbex_live
