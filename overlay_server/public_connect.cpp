#include "overlay_server/public_connect.h"

#include <sys/socket.h>

#include "overlay_server/public_address.h"

namespace velmo {
namespace {

// Every connection is opened here, with the address it will really use, so a
// name that resolves differently the second time cannot slip past the check.
curl_socket_t open_public_socket(void* data, curlsocktype purpose, curl_sockaddr* a) {
  const auto test_port = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(data));
  const bool allowed =
      is_public_address(&a->addr, a->addrlen) || (test_port != 0 && is_loopback_port(&a->addr, a->addrlen, test_port));
  if (purpose != CURLSOCKTYPE_IPCXN || !allowed) return CURL_SOCKET_BAD;
  return ::socket(a->family, a->socktype | SOCK_CLOEXEC, a->protocol);
}

}  // namespace

void connect_directly(CURL* curl) { curl_easy_setopt(curl, CURLOPT_PROXY, ""); }

void connect_only_to_public_addresses(CURL* curl, std::uint16_t test_port) {
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, open_public_socket);
  // The port travels as curl's user pointer itself, so nothing has to outlive
  // the transfer; the callback turns it back into the number.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, reinterpret_cast<void*>(static_cast<std::uintptr_t>(test_port)));
}

}  // namespace velmo
