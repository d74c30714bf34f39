/*
 * Checks the SHA-256 functions against published digests, then checks that the raw digest and its
 * hex form agree byte for byte.
 */
#include "kits/crypto/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace kits::crypto {
namespace {

// The inputs exercise the padding: none at all, a short one, 56 bytes, whose padding spills into a
// second 64-byte block, and a million bytes over many blocks.
TEST(Sha256Test, MatchesTheStandardVectors) {
  struct Case {
    std::string input;
    const char* hex;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    // Shortened so that a failure does not print a million letters.
    SCOPED_TRACE(c.input.substr(0, 16));
    EXPECT_EQ(Sha256Hex(c.input), c.hex);
  }
}

TEST(Sha256Test, RawDigestMatchesTheHexAndCoversEveryByte) {
  // Zero bytes inside the input must be hashed, not taken as its end.
  const std::string input("a\0b", 3);
  const auto digest = Sha256(input);
  const std::string hex = Sha256Hex(input);
  ASSERT_EQ(hex.size(), 64u);
  EXPECT_NE(hex, Sha256Hex("a"));
  // Byte i is written as hex digits 2i and 2i + 1.
  for (std::size_t i = 0; i < digest.size(); ++i)
    EXPECT_EQ(std::stoi(hex.substr(2 * i, 2), nullptr, 16), digest[i]) << "byte " << i;
}

}  // namespace
}  // namespace kits::crypto
