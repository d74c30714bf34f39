/*
 * Turns a project signature into a random salt and a SHA-256 digest, and later checks a given
 * signature against such a pair. Both directions go through Sha256, which hashes the salt followed
 * by the signature, so the stored salt is needed to get the same digest again. An empty string
 * from Sha256 means the hash failed, and both callers test for it.
 */
#include "backend/Signature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>

namespace backend {

namespace {

constexpr std::size_t kSaltBytes = 16;

std::string Sha256(std::string_view salt, std::string_view signature) {
  std::string input;
  input.reserve(salt.size() + signature.size());
  input.append(salt).append(signature);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (EVP_Digest(input.data(), input.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1)
    return {};
  // The buffer holds the signature in clear. Unlike a plain memset just before the string is
  // freed, this wipe is not optimised away.
  OPENSSL_cleanse(input.data(), input.size());
  return std::string(reinterpret_cast<const char*>(digest.data()), size);
}

}  // namespace

engine::Result<SignatureDigest> DigestSignature(std::string_view signature) {
  std::string salt(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) != 1)
    return engine::Fail("signature: no random bytes for a salt");
  std::string digest = Sha256(salt, signature);
  if (digest.empty()) return engine::Fail("signature: SHA-256 failed");
  return SignatureDigest{std::move(salt), std::move(digest)};
}

bool SignatureMatches(std::string_view signature, const SignatureDigest& stored) {
  std::string digest = Sha256(stored.salt, signature);
  // The lengths must agree before the compare, which reads digest.size() bytes from both sides. A
  // failed hash is empty and must not match an empty stored digest.
  if (digest.empty() || digest.size() != stored.digest.size()) return false;
  return CRYPTO_memcmp(digest.data(), stored.digest.data(), digest.size()) == 0;
}

engine::Status CheckSignatureForm(std::string_view signature) {
  if (signature.size() < 35 || signature.size() > 55)
    return engine::Fail("signature: must be 35 to 55 characters, not " +
                        std::to_string(signature.size()));
  bool printable = std::all_of(signature.begin(), signature.end(),
                               [](unsigned char c) { return c > ' ' && c < 0x7f; });
  if (!printable) return engine::Fail("signature: only printable characters without spaces");
  return engine::Ok();
}

}  // namespace backend
