#pragma once
// One request and one reply of the local overlay server. Every local route
// takes the one and gives the other.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velmo {

struct LocalHttpRequest {
  std::string method;                          // first token of the request line, upper-cased
  std::string target;                          // second token, exactly as sent
  std::string path;                            // target before the first "?", percent-decoded
  std::string query;                           // target after the first "?", raw; empty without "?"
  std::string body;                            // every byte after the blank line that ends the head
  std::map<std::string, std::string> headers;  // lower-cased trimmed name -> trimmed value; last wins
};

struct LocalHttpResponse {
  std::uint16_t status = 200;
  std::string reason = "OK";
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;  // written after the fixed ones, in order
  std::string body;
};

}  // namespace velmo
