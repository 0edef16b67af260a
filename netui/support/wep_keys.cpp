/*
 * Derives WEP key bytes in two independent ways: a 32-bit seed folded from the passphrase drives a
 * linear congruential generator for the four short keys, and an MD5 digest gives the long one.
 */
#include "netui/support/wep_keys.h"

#include <openssl/evp.h>

#include <algorithm>

namespace netui {
namespace {

constexpr std::size_t kWep128HashInput = 64;

}  // namespace

bool MakeWep64Keys(std::string_view passphrase, Wep64KeySlots& keys) {
    if (passphrase.empty())
        return false;
    std::uint8_t seed[4] = {};
    // XOR by position modulo 4: "abcde" gives seed[0] = 0x61 ^ 0x65 = 0x04.
    for (std::size_t i = 0; i < passphrase.size(); ++i)
        seed[i % 4] ^= static_cast<std::uint8_t>(passphrase[i]);

    std::uint32_t x =
        seed[0] | (seed[1] << 8) | (seed[2] << 16) | (static_cast<std::uint32_t>(seed[3]) << 24);
    for (std::size_t i = 0; i < keys.size() * kWep64KeyBytes; ++i) {
        x = x * 214013u + 2531011u;
        // Takes bits 16 to 23 of the state; i = 7 fills keys[1][2].
        keys[i / kWep64KeyBytes][i % kWep64KeyBytes] = static_cast<std::uint8_t>(x >> 16);
    }
    return true;
}

bool MakeWep128Key(std::string_view passphrase, Wep128Key& key) {
    if (passphrase.empty())
        return false;
    unsigned char input[kWep128HashInput];
    // The modulo needs a non-empty passphrase, hence the check above.
    for (std::size_t i = 0; i < kWep128HashInput; ++i)
        input[i] = static_cast<unsigned char>(passphrase[i % passphrase.size()]);

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    if (EVP_Digest(input, sizeof input, digest, &digestSize, EVP_md5(), nullptr) != 1 ||
        digestSize < key.size())
        return false;
    std::copy(digest, digest + key.size(), key.begin());
    return true;
}

}  // namespace netui
