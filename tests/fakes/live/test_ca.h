#pragma once
// A certificate authority made at test time with OpenSSL, and one server
// certificate it signs for the given host names (and 127.0.0.1). Clients
// trust it by adding `ca_pem` to their trust anchors.
#include <string>
#include <vector>

namespace velmo::fakes {

struct TestCa {
  std::string ca_pem;
  std::string server_cert_pem;  // the server certificate followed by nothing else
  std::string server_key_pem;
};

TestCa make_test_ca(const std::vector<std::string>& host_names);

}  // namespace velmo::fakes
