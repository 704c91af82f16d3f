/*
 * Checks the MD5, SHA-256, Base64 and Ed25519 helpers against fixed vectors, and the signature
 * check also against keys made at run time. OpenSSL acts as the signer: a generated key signs a
 * message, and its raw public half goes to the verifier together with the signature. The same
 * bytes are then encoded with base64Encode to drive checkSignature, which takes text and reports
 * why a signature was refused. The tests share no state.
 */
#include "platform/crypto/Base64.h"
#include "platform/crypto/Ed25519.h"
#include "platform/crypto/Md5.h"
#include "platform/crypto/Sha256.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>

using namespace platform;

namespace {

std::vector<std::uint8_t> bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// Each object generates its own random key, so two of them serve as the right and the wrong
// signer. Failures are recorded with EXPECT because the ASSERT macros return without a value,
// which a constructor or a value-returning method does not allow.
struct KeyPair {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, &EVP_PKEY_free};
    KeyPair() {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
        // Must start as null so that keygen allocates a new key; the unique_ptr takes ownership of
        // it below.
        EVP_PKEY* k = nullptr;
        EXPECT_EQ(EVP_PKEY_keygen_init(ctx.get()), 1);
        EXPECT_EQ(EVP_PKEY_keygen(ctx.get(), &k), 1);
        key.reset(k);
    }
    std::vector<std::uint8_t> publicKey() const {
        std::vector<std::uint8_t> out(32);
        std::size_t len = out.size();
        EXPECT_EQ(EVP_PKEY_get_raw_public_key(key.get(), out.data(), &len), 1);
        return out;
    }
    std::vector<std::uint8_t> sign(const std::vector<std::uint8_t>& msg) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // The digest argument is null because Ed25519 does its own hashing, and OpenSSL refuses a
        // named digest here. For the same reason the message is signed in one call, not fed in
        // pieces.
        EXPECT_EQ(EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()), 1);
        std::vector<std::uint8_t> sig(64);
        std::size_t len = sig.size();
        EXPECT_EQ(EVP_DigestSign(ctx.get(), sig.data(), &len, msg.data(), msg.size()), 1);
        return sig;
    }
};

} // namespace

TEST(Md5, Rfc1321VectorsInUpperCase) {
    // The last two inputs cross the 64-byte block: 62 bytes plus one marker byte and an 8-byte
    // length make 71, so the padding spills into a second block, and the 80-byte input fills more
    // than one block by itself.
    const std::pair<const char*, const char*> cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (auto& [in, out] : cases)
        EXPECT_EQ(md5Hex(in), out) << in;
    // Non-ASCII text is hashed as its UTF-8 bytes; the signature of a request covers them.
    EXPECT_EQ(md5Hex("\xE4\xBD\xA0\xE5\xA5\xBD"), "7ECA689F0D3389D9DEA66AE112E5CFD7");
}

// FIPS 180-4 examples; pieces of any size give the digest of the whole.
TEST(Sha256, KnownDigestsWholeAndInPieces) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(sha256Hex(in), out) << in.size();
        Sha256 pieces;
        // 4093 is 63 blocks of 64 bytes plus 61, so pieces end inside a block and the hasher must
        // carry the rest over. The million-byte input takes 244 full pieces and one of 1308. For
        // empty input the loop does not run, and hexDigest must work without any update.
        for (std::size_t at = 0; at < in.size(); at += 4093)
            pieces.update(std::string_view(in).substr(at, 4093));
        EXPECT_EQ(pieces.hexDigest(), out) << in.size();
    }
}

TEST(Base64, EncodesAndDecodesTheRfcTable) {
    // The lengths cover no, one and two padding characters. The last row has bytes above 0x7F,
    // which go wrong if char is widened with its sign, and needs the '/' of the standard alphabet.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
    };
    for (auto& [plain, coded] : cases) {
        EXPECT_EQ(base64Encode(std::string_view(plain)), coded);
        auto back = base64Decode(coded);
        // Empty text must decode to a present but empty result, not to a failure. The assertion
        // also guards the dereference below.
        ASSERT_TRUE(back) << coded;
        EXPECT_EQ(std::string(back->begin(), back->end()), plain);
    }
    EXPECT_EQ(base64Decode("Zm8"), bytes("fo")); // padding may be left out
}

TEST(Base64, RejectsBadInput) {
    // "Zh==" and "Zm9=" are refused for their leftover bits: 'h' is 33, binary 100001, and its low
    // four bits belong to no byte, so they must be zero. "-_8=" uses the URL-safe alphabet.
    for (const char* bad :
         {"Zg=", "Z", "Zm9v!", "Zm 9v", "Zm9v\n", "Z===", "Zg==Zg==", "=Zg=", "Zh==", "Zm9=", "-_8="})
        EXPECT_FALSE(base64Decode(bad)) << bad;
}

TEST(Ed25519, GoodFlippedWrongKeyAndBadEncoding) {
    KeyPair pair, other;
    auto msg = bytes("an update archive, byte for byte");
    auto sig = pair.sign(msg);
    auto pub = pair.publicKey();
    EXPECT_TRUE(ed25519Verify(msg, sig, pub));

    auto flippedMsg = msg;
    flippedMsg[5] ^= 1;
    EXPECT_FALSE(ed25519Verify(flippedMsg, sig, pub));
    auto flippedSig = sig;
    flippedSig[63] ^= 0x80;
    EXPECT_FALSE(ed25519Verify(msg, flippedSig, pub));
    EXPECT_FALSE(ed25519Verify(msg, sig, other.publicKey()));
    // A signature or key one byte short must give a plain false, without a read past the end of
    // the span.
    EXPECT_FALSE(ed25519Verify(msg, std::span(sig).first(63), pub));
    EXPECT_FALSE(ed25519Verify(msg, sig, std::span(pub).first(31)));

    auto sigText = base64Encode(sig), keyText = base64Encode(pub);
    EXPECT_EQ(checkSignature(msg, sigText, keyText), SignatureCheck::Valid);
    EXPECT_EQ(checkSignature(flippedMsg, sigText, keyText), SignatureCheck::Invalid);
    EXPECT_EQ(checkSignature(msg, sigText, base64Encode(other.publicKey())), SignatureCheck::Invalid);
    EXPECT_EQ(checkSignature(msg, "", keyText), SignatureCheck::Missing);
    EXPECT_EQ(checkSignature(msg, "not base64!", keyText), SignatureCheck::NotBase64);
    // The key here is well-formed Base64, but eight characters with one pad give five bytes
    // instead of 32, so the result is BadKey and not NotBase64.
    EXPECT_EQ(checkSignature(msg, sigText, "c2hvcnQ="), SignatureCheck::BadKey);

    auto empty = pair.sign({});
    EXPECT_TRUE(ed25519Verify({}, empty, pub));
}
