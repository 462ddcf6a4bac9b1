/*
 * Turns JSON values into sealed bytes and back with AES-256-GCM from OpenSSL. Sealing lays out
 * nonce, ciphertext and tag in one buffer; opening cuts the same three parts apart by their fixed
 * lengths, checks the tag and only then parses the text. The key is only read, and each call has a
 * cipher context of its own. OpenSSL failures all become the same crypto error, without detail.
 */
#include "store/sealed_payload.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>
#include <memory>

#include "store/json_text.h"

namespace velmo {
namespace {

// Lets unique_ptr free the context on every early return below.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

}  // namespace

// Invalid UTF-8 is replaced by U+FFFD here instead of failing, so this always yields a text but
// may alter it; stored_json_text refuses such a value.
std::string dump_json(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

DResult<std::string> stored_json_text(const nlohmann::json& value) {
  try {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
  } catch (const nlohmann::json::exception& e) {
    return fail(DesktopError::json(e.what()));
  }
}

DResult<std::vector<std::uint8_t>> encrypt_json(const Cipher& cipher, const nlohmann::json& value) {
  auto text = stored_json_text(value);
  if (!text) return fail(text.error());
  return encrypt_json_text(cipher, *text);
}

DResult<std::vector<std::uint8_t>> encrypt_json_text(const Cipher& cipher, std::string_view text) {
  // A fresh random nonce for each sealing: under GCM, using a nonce twice with the same key breaks
  // both secrecy and the tag's protection.
  std::vector<std::uint8_t> out(kNonceLen);
  if (RAND_bytes(out.data(), static_cast<int>(kNonceLen)) != 1) return fail(DesktopError::crypto());

  // OpenSSL takes lengths as int; a text past that cannot be sealed in one go.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return fail(DesktopError::crypto());
  Ctx ctx(EVP_CIPHER_CTX_new());
  // The order matters: the cipher is chosen first, then the nonce length, and only then are key
  // and nonce loaded, since the nonce is read with the length set before.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceLen), nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, cipher.key.data(), out.data()) != 1)
    return fail(DesktopError::crypto());

  // GCM ciphertext is as long as its text, so the size is known in advance. For 10 bytes of text
  // the result has 38: nonce at 0 to 11, ciphertext at 12 to 21, tag at 22 to 37.
  out.resize(kNonceLen + text.size() + kTagLen);
  int len = 0;
  if (!text.empty() &&
      EVP_EncryptUpdate(ctx.get(), out.data() + kNonceLen, &len, reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size())) != 1)
    return fail(DesktopError::crypto());
  int fin = 0;
  if (EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceLen + len, &fin) != 1) return fail(DesktopError::crypto());
  // The tag exists only after the final step, so it cannot be fetched earlier.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagLen),
                          out.data() + kNonceLen + text.size()) != 1)
    return fail(DesktopError::crypto());
  return out;
}

DResult<nlohmann::json> decrypt_json(const Cipher& cipher, std::span<const std::uint8_t> sealed) {
  // Below 12 bytes there is not even a nonce, which gets a message of its own; 12 to 27 bytes
  // leave no room for the tag. Exactly 28 bytes pass with an empty body, which fails later as JSON
  // even when its tag is right.
  if (sealed.size() < kNonceLen) return fail("Encrypted payload is invalid.");
  if (sealed.size() < kNonceLen + kTagLen) return fail(DesktopError::crypto());

  const auto body = sealed.subspan(kNonceLen, sealed.size() - kNonceLen - kTagLen);
  if (body.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return fail(DesktopError::crypto());
  // Copied because the control call takes a pointer to non-const data, while `sealed` is a
  // read-only view.
  std::vector<std::uint8_t> tag(sealed.end() - kTagLen, sealed.end());
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceLen), nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, cipher.key.data(), sealed.data()) != 1)
    return fail(DesktopError::crypto());

  std::string text(body.size(), '\0');
  int len = 0;
  if (!body.empty() && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(text.data()), &len, body.data(),
                                         static_cast<int>(body.size())) != 1)
    return fail(DesktopError::crypto());
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagLen), tag.data()) != 1)
    return fail(DesktopError::crypto());
  // The tag is compared in this step. Until it succeeds, `text` is unverified output, which is why
  // nothing reads it before; a wrong key or a changed byte ends here.
  int fin = 0;
  if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(text.data()) + len, &fin) != 1)
    return fail(DesktopError::crypto());

  return read_json_text(text);
}

}  // namespace velmo
