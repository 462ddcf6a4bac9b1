#pragma once
// The cloud base URL of this build, the endpoint addresses under it, and the
// persistent identity of this installation (namespace "client", key "identity").
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/store_state.h"

namespace velmo {

// The cloud base URL build setting, trimmed of white space and of every
// trailing "/"; the empty text when nothing is left.
std::string cloud_base_url();

// The base URL, "/", and the path without its leading "/" characters.
std::string cloud_endpoint(std::string_view path);

// A download address of the catalog: the trimmed text itself when it begins
// with "http://" or "https://" (lower case), else an endpoint under the base.
std::string resolve_cloud_asset_url(std::string_view url);

// Lower-case version-4 UUID text of 16 random bytes (version and variant bits set).
std::string uuid_v4_text(std::array<std::uint8_t, 16> bytes);

// The stored client id ("clientUuid" of the stored document, or the stored
// document itself when it is a text), trimmed; made, stored and given when
// there is none that is not blank.
DResult<std::string> get_or_create_client_uuid(StoreState& store);

}  // namespace velmo
