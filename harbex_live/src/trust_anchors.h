#pragma once
// Extra trust anchors (PEM certificates from the service settings) added to a
// TLS context beside the system's, for the lookup, the cookie walk and the
// push WebSocket alike.
#include <string>

#include <openssl/ssl.h>

namespace harbex_live {

// Adds every certificate of `pem` to the context's store; false when the
// text cannot even be buffered (out of memory). Unreadable blocks are passed
// over, as the system's own bundle would be.
bool add_trust_anchors(SSL_CTX* context, const std::string& pem);

}  // namespace harbex_live
