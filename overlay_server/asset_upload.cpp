/*
 * Turns an upload request from JSON into a stored file and describes the result.
 * upload_asset_input_from_json only checks the shape of the request; upload_asset then cleans the
 * names, checks them, decodes the Base64 text and writes the bytes, and to_json shapes its answer.
 * The cheap checks on extension and encoded size come before the decoding, and the location check
 * comes after the folders exist but before a byte is written. The first failure ends the work and
 * is returned as an error. The functions keep no state between calls; the store only supplies the
 * data folder.
 */
#include "overlay_server/asset_upload.h"

#include <algorithm>
#include <array>

#include "overlay_server/safe_file_name.h"
#include "routes/http_text.h"
#include "store/text.h"
#include "store/whole_file.h"

namespace velmo {
namespace {

constexpr std::array<std::string_view, 10> kAcceptedExtensions = {"png",  "jpg",    "jpeg", "gif", "webp",
                                                                  "json", "lottie", "mp3",  "wav", "ogg"};

// Gives 0 to 63 for the standard alphabet and -1 for anything else. '=' is -1 too, so padding in
// the middle is refused: "A=AA" fails at offset 1.
int base64_value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

DResult<std::string> required_text(const nlohmann::json& value, const char* name) {
  if (!value.is_string()) return fail(std::string("invalid type for `") + name + "`: expected a string");
  return value.get<std::string>();
}

// True when `path` (made canonical) lies inside `root` (made canonical).
bool lies_under(const std::filesystem::path& path, const std::filesystem::path& root) {
  // Two error codes, because a success in the second call would clear an error left by the first.
  // weakly_canonical accepts a path whose last parts do not exist yet, which is needed here: the
  // target is checked before it is written.
  std::error_code ec1, ec2;
  const auto p = std::filesystem::weakly_canonical(path, ec1);
  const auto r = std::filesystem::weakly_canonical(root, ec2);
  if (ec1 || ec2) return false;
  // Compares whole path components, not characters, so "/d/assets2" is not inside "/d/assets". The
  // root itself does not count as inside, since something must remain after it.
  auto [ri, pi] = std::mismatch(r.begin(), r.end(), p.begin(), p.end());
  return ri == r.end() && pi != p.end();
}

}  // namespace

DResult<UploadAssetInput> upload_asset_input_from_json(const nlohmann::json& input) {
  static constexpr const char* kNames[] = {"session_id", "item_id", "kind", "bytes_base64", "filename"};
  // A null pointer marks a field that was not given. Only index 0, the session, can still be null
  // after the branches below, so the later loop may dereference indexes 1 to 4 without a check.
  std::array<const nlohmann::json*, 5> values{};
  if (input.is_array()) {
    if (input.size() != 5) return fail("invalid length " + std::to_string(input.size()) + ", expected 5 values");
    for (std::size_t i = 0; i < 5; ++i) values[i] = &input[i];
  } else if (input.is_object()) {
    for (std::size_t i = 0; i < 5; ++i) {
      auto it = input.find(kNames[i]);
      if (it != input.end()) {
        values[i] = &*it;
      } else if (i > 0) {
        return fail(std::string("missing field `") + kNames[i] + "`");
      }
    }
  } else {
    return fail("invalid type: expected an upload object");
  }
  UploadAssetInput out;
  if (values[0] && !values[0]->is_null()) {
    if (!values[0]->is_string()) return fail("invalid type for `session_id`: expected a string or null");
    out.session_id = values[0]->get<std::string>();
  }
  // Same order as kNames without its first entry, hence the i - 1 below. Both lists must change
  // together.
  std::string* fields[] = {&out.item_id, &out.kind, &out.bytes_base64, &out.filename};
  for (std::size_t i = 1; i < 5; ++i) {
    auto text = required_text(*values[i], kNames[i]);
    if (!text) return fail(text.error());
    *fields[i - 1] = std::move(*text);
  }
  return out;
}

nlohmann::ordered_json to_json(const UploadAssetOutput& o) {
  nlohmann::ordered_json j;
  j["file_name"] = o.file_name;
  j["source_path"] = o.source_path;
  j["asset_url"] = o.asset_url;
  return j;
}

DResult<std::vector<unsigned char>> decode_base64_strict(std::string_view text) {
  if (text.size() % 4 != 0) return fail("Invalid Base64 length " + std::to_string(text.size()) + ".");
  std::size_t pad = 0;
  // "QUI=" has a pad of 1 and "QQ==" a pad of 2; empty text has none and decodes to no bytes.
  if (!text.empty() && text.back() == '=') pad = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
  std::vector<unsigned char> out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t acc = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    int v = 0;
    if (i >= text.size() - pad) {
      v = 0;  // padding
    } else {
      v = base64_value(c);
      if (v < 0) return fail("Invalid Base64 symbol at offset " + std::to_string(i) + ".");
    }
    // Four 6-bit values fill 24 bits, which are then cut into three bytes. For "TWE=" the values
    // 19, 22, 4 and 0 give 0x4D, 0x61 and 0x00; the last byte comes from the padding and is
    // dropped by the resize at the end.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    if (i % 4 == 3) {
      out.push_back(static_cast<unsigned char>(acc >> 16));
      out.push_back(static_cast<unsigned char>(acc >> 8));
      out.push_back(static_cast<unsigned char>(acc));
      acc = 0;
    }
  }
  if (pad) {
    // Canonical padding: the bits under the padding are zero.
    const unsigned char last = static_cast<unsigned char>(text[text.size() - pad - 1]);
    // One '=' leaves two unused bits in the last symbol, two leave four. "TWE=" passes because E
    // is 4, but "TWF=" fails because F is 5 and its lowest bit is set. Otherwise several texts
    // would decode to the same bytes.
    const int v = base64_value(last);
    if ((pad == 1 && (v & 0x03) != 0) || (pad == 2 && (v & 0x0F) != 0))
      return fail("Invalid Base64 last symbol at offset " + std::to_string(text.size() - pad - 1) + ".");
    out.resize(out.size() - pad);
  }
  return out;
}

DResult<UploadAssetOutput> upload_asset(StoreState& store, const UploadAssetInput& input, Clock& clock) {
  const std::string session = sanitize_segment(input.session_id.value_or("default"), "default");
  const std::string item = sanitize_segment(input.item_id, "asset");
  const std::string kind = sanitize_segment(input.kind, "asset");
  const std::string clean_name = sanitize_file_name(input.filename);

  // Only the part after the last dot counts, in lower case: "a.b.PNG" gives "png". A name without
  // a dot gives an empty extension, which is not in the list.
  const auto dot = clean_name.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : ascii_lower(clean_name.substr(dot + 1));
  if (std::find(kAcceptedExtensions.begin(), kAcceptedExtensions.end(), ext) == kAcceptedExtensions.end())
    return fail("Unsupported file type");

  // Refuse oversized uploads before decoding them.
  if (input.bytes_base64.size() / 4 > kMaxUploadBytes / 3 + 1) return fail("File terlalu besar (maksimal 50 MiB).");
  auto bytes = decode_base64_strict(input.bytes_base64);
  if (!bytes) return fail(bytes.error());
  // Still needed after the check on the encoded size: 17476267 full groups decode to 52428801
  // bytes, one above the limit.
  if (bytes->size() > kMaxUploadBytes) return fail("File terlalu besar (maksimal 50 MiB).");

  const std::string file_name = item + "-" + std::to_string(now_ms(clock)) + "-" + clean_name;
  const std::filesystem::path assets = store.data_dir / "assets";
  const std::filesystem::path folder = assets / (kind + "s") / session;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(DesktopError::io(ec));
  const std::filesystem::path target = folder / file_name;
  // The segments are clean, but a folder on the way could be a link elsewhere.
  if (!lies_under(target, assets)) return fail("Lokasi file upload tidak valid.");

  const std::string_view content(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (auto w = write_whole_file(target, content, 0666); !w) return fail(w.error());

  return UploadAssetOutput{file_name, utf8_lossy(target.string()), "asset://local/" + clean_name};
}

}  // namespace velmo
