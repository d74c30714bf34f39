// Project signatures are kept only as a salted SHA-256 digest and checked in constant time.
#pragma once

#include <string>
#include <string_view>

#include "engine/Result.h"

namespace backend {

struct SignatureDigest {
  std::string salt;    // 16 random bytes
  std::string digest;  // SHA-256 of salt followed by the signature
};

engine::Result<SignatureDigest> DigestSignature(std::string_view signature);

// Same work whatever the input: the digest is always computed and compared in full.
bool SignatureMatches(std::string_view signature, const SignatureDigest& stored);

// The developer signature's form: 35 to 55 printable characters without spaces.
engine::Status CheckSignatureForm(std::string_view signature);

}  // namespace backend
