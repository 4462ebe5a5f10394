/*
 * Checks the rc4 routine against published keystream samples. For each sample, the key enciphers a
 * run of zero bytes, and the 16 bytes found at the sample's offset must equal the listed
 * keystream, compared in hex.
 */
#include "platform/cipher/Rc4.h"

#include <gtest/gtest.h>

using vintrak::platform::cipher::rc4;

namespace {

// One published 16-byte keystream block: the key in hex and the byte offset at which that block
// starts in the keystream.
struct KeystreamSample {
    const char *key;
    int offset;
    const char *keystream;
};

// RFC 6229, the 40-bit and the 128-bit key, from the first keystream byte to
// well past the first kilobyte.
const KeystreamSample kRfc6229[] = {
    { "0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8" },
    { "0102030405", 16, "6982944f18fc82d589c403a47a0d0919" },
    { "0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae" },
    { "0102030405", 256, "1cfcf62b03eddb641d77dfcf7f8d8c93" },
    { "0102030405", 1008, "45129048e6a0ed0b56b490338f078da5" },
    { "0102030405", 1024, "30abbcc7c20b01609f23ee2d5f6bb7df" },
    { "0102030405", 4080, "068326a2118416d21f9d04b2cd1ca050" },
    { "0102030405", 4096, "ff25b58995996707e51fbdf08b34d875" },
    { "0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97" },
    { "0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c" },
    { "0102030405060708090a0b0c0d0e0f10", 240, "065902e4b620f6cc36c8589f66432f2b" },
    { "0102030405060708090a0b0c0d0e0f10", 256, "d39d566bc6bce3010768151549f3873f" },
    { "0102030405060708090a0b0c0d0e0f10", 1008, "e7a72574f8782ae26aabcf9ebcd66065" },
    { "0102030405060708090a0b0c0d0e0f10", 1024, "bdf0324e6083dcc6d3cedd3ca8c53c16" },
    { "0102030405060708090a0b0c0d0e0f10", 4080, "ff38265c1642c1abe8d3c2fe5e572bf8" },
    { "0102030405060708090a0b0c0d0e0f10", 4096, "a36a4c301ae8ac13610ccbc12256cacc" },
};

TEST(Rc4, KeystreamMatchesRfc6229)
{
    for (const KeystreamSample &sample : kRfc6229) {
        // Enciphering zeros returns the keystream itself, since each output byte is a keystream
        // byte XORed with 0. Offset 4096 therefore needs 4112 zero bytes, so that 16 remain after
        // the slice.
        const QByteArray zeros(sample.offset + 16, '\0');
        const QByteArray keystream = rc4(QByteArray::fromHex(sample.key), zeros);
        EXPECT_EQ(keystream.sliced(sample.offset).toHex(), sample.keystream)
            << sample.key << " at " << sample.offset;
    }
}

} // namespace
