#pragma once
// The cloud base URL of this build and the persistent identity of this
// installation (namespace "client", key "identity").
#include <array>
#include <cstdint>
#include <string>

#include "store/store_state.h"

namespace velmo {

// The cloud base URL build setting, trimmed of white space and of every
// trailing "/"; the empty text when nothing is left.
std::string cloud_base_url();

// Lower-case version-4 UUID text of 16 random bytes (version and variant bits set).
std::string uuid_v4_text(std::array<std::uint8_t, 16> bytes);

// The stored client id ("clientUuid" of the stored document, or the stored
// document itself when it is a text), trimmed; made, stored and given when
// there is none that is not blank.
DResult<std::string> get_or_create_client_uuid(StoreState& store);

}  // namespace velmo
