// SHA-1's block function is called directly for the key derivation: OpenSSL 3 lists it among the
// interfaces of old, and its PBKDF2 spends more than half its time around the hashing.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "winzip_aes.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <QtEndian>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <stdexcept>

namespace hozonix::winzip_aes {

namespace {

// Part of the format: another count would give other keys for the same password and salt.
constexpr int rounds = 1000;
constexpr int hashSize = SHA_DIGEST_LENGTH;

// A SHA-1 state as the 20 bytes of its digest.
void digestOf(const SHA_CTX &state, unsigned char *digest)
{
    // Most significant byte first, as SHA-1 defines its digest, whatever the processor's byte
    // order: 0x01020304 becomes 01 02 03 04.
    const unsigned int words[5] = { state.h0, state.h1, state.h2, state.h3, state.h4 };
    for (int i = 0; i < 5; ++i) {
        digest[4 * i] = static_cast<unsigned char>(words[i] >> 24);
        digest[4 * i + 1] = static_cast<unsigned char>(words[i] >> 16);
        digest[4 * i + 2] = static_cast<unsigned char>(words[i] >> 8);
        digest[4 * i + 3] = static_cast<unsigned char>(words[i]);
    }
}

} // namespace

// Each copy of the keys wipes its own bytes when it goes.
Keys::~Keys()
{
    OPENSSL_cleanse(encryption.data(), encryption.size());
    OPENSSL_cleanse(authentication.data(), authentication.size());
    OPENSSL_cleanse(verifier.data(), verifier.size());
}

// HMAC starts its inner and its outer hash with a block made only from the password. Both states
// are computed once and copied for every round, which leaves two block calls per round instead of
// four.
Keys derive(const Secret &password, const unsigned char *salt)
{
    unsigned char key[SHA_CBLOCK] = {};
    // HMAC's rule for its key: up to 64 bytes are taken as they are and filled up with zeros,
    // while a longer password is replaced by its 20-byte SHA-1.
    if (password.size() > SHA_CBLOCK)
        SHA1(reinterpret_cast<const unsigned char *>(password.c_str()), size_t(password.size()), key);
    else
        std::memcpy(key, password.c_str(), size_t(password.size()));
    unsigned char pad[SHA_CBLOCK];
    SHA_CTX inner;
    SHA_CTX outer;
    for (int i = 0; i < SHA_CBLOCK; ++i)
        pad[i] = key[i] ^ 0x36;
    SHA1_Init(&inner);
    SHA1_Update(&inner, pad, sizeof pad);
    for (int i = 0; i < SHA_CBLOCK; ++i)
        pad[i] = key[i] ^ 0x5c;
    SHA1_Init(&outer);
    SHA1_Update(&outer, pad, sizeof pad);

    // Each later round hashes a 20-byte message after a key block: one block, padded once here.
    unsigned char block[SHA_CBLOCK] = {};
    block[hashSize] = 0x80;
    // The length covers the key block already hashed: (64 + 20) * 8 = 672 bits, or 0x02A0, so the
    // block ends in 02 A0.
    constexpr unsigned bits = (SHA_CBLOCK + hashSize) * 8;
    block[SHA_CBLOCK - 2] = static_cast<unsigned char>(bits >> 8);
    block[SHA_CBLOCK - 1] = static_cast<unsigned char>(bits);

    unsigned char derived[4 * hashSize];
    // The keys need 32 + 32 + 2 = 66 bytes and each pass gives 20, hence four passes.
    for (unsigned index = 1; index <= 4; ++index) {
        unsigned char u[hashSize];
        unsigned char sum[hashSize];
        // PBKDF2 numbers its output blocks from 1, as a big-endian 32-bit value after the salt.
        const unsigned char count[4] = { 0, 0, 0, static_cast<unsigned char>(index) };
        SHA_CTX state = inner;
        SHA1_Update(&state, salt, saltSize);
        SHA1_Update(&state, count, sizeof count);
        SHA1_Final(u, &state);
        state = outer;
        SHA1_Update(&state, u, hashSize);
        SHA1_Final(u, &state);
        std::memcpy(sum, u, hashSize);
        for (int round = 1; round < rounds; ++round) {
            // Only the first 20 bytes are replaced, here and by the inner digest below, so the
            // padding behind them serves both hashes of every round.
            std::memcpy(block, u, hashSize);
            state = inner;
            // The padding is already in the block, so the state words after this call are the
            // digest and SHA1_Final must not follow.
            SHA1_Transform(&state, block);
            digestOf(state, block);
            state = outer;
            SHA1_Transform(&state, block);
            digestOf(state, u);
            for (int k = 0; k < hashSize; ++k)
                sum[k] ^= u[k];
        }
        std::memcpy(derived + (index - 1) * hashSize, sum, hashSize);
        OPENSSL_cleanse(u, sizeof u);
        OPENSSL_cleanse(sum, sizeof sum);
        OPENSSL_cleanse(&state, sizeof state);
    }
    Keys keys;
    std::memcpy(keys.encryption.data(), derived, keys.encryption.size());
    // Bytes 0 to 31 encrypt, 32 to 63 authenticate, and 64 and 65 are the password check; the
    // remaining 14 are dropped.
    std::memcpy(keys.authentication.data(), derived + 32, keys.authentication.size());
    std::memcpy(keys.verifier.data(), derived + 64, keys.verifier.size());
    // A plain memset on buffers that are not read again could be optimised away; OPENSSL_cleanse
    // is not.
    OPENSSL_cleanse(derived, sizeof derived);
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(pad, sizeof pad);
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
    return keys;
}

std::array<unsigned char, saltSize> newSalt()
{
    std::array<unsigned char, saltSize> salt {};
    // Without this test a failed call would leave the salt all zeros, and equal passwords would
    // then share their keys.
    if (RAND_bytes(salt.data(), int(salt.size())) != 1)
        throw std::runtime_error("no random salt for the encryption");
    return salt;
}

// Counter blocks are encrypted many at a time (AES on the processor's own instructions), and the
// key stream is laid over the content.
struct CounterCipher::State
{
    static constexpr int batchBlocks = 4096;

    EVP_CIPHER_CTX *cipher = EVP_CIPHER_CTX_new();
    // Runs on for the life of the object and is never reset. Each entry therefore needs a cipher
    // of its own, made from its own keys, or two contents would lie under the same key stream.
    uint64_t nextCounter = 1;
    unsigned char counters[batchBlocks * 16] = {};
    unsigned char stream[batchBlocks * 16] = {};
    int streamAt = 0; // the next key stream byte to use
    int streamEnd = 0; // the key stream made

    ~State()
    {
        EVP_CIPHER_CTX_free(cipher);
        OPENSSL_cleanse(stream, sizeof stream);
    }

    // The key stream of the next `blocks` counters, into `stream`.
    void makeStream(int blocks)
    {
        for (int b = 0; b < blocks; ++b) {
            const uint64_t counter = qToLittleEndian(nextCounter++);
            // Fills the low eight bytes of the 16-byte block; the upper eight stay zero from the
            // initialisation. Counter 258 gives 02 01 followed by zeros.
            std::memcpy(counters + b * 16, &counter, sizeof counter);
        }
        int written = 0;
        if (EVP_EncryptUpdate(cipher, stream, &written, counters, blocks * 16) != 1 || written != blocks * 16)
            throw std::runtime_error("AES encryption failed");
    }
};

CounterCipher::CounterCipher(const Keys &keys)
    : m_state(std::make_unique<State>())
{
    if (!m_state->cipher
        || EVP_EncryptInit_ex(m_state->cipher, EVP_aes_256_ecb(), nullptr, keys.encryption.data(), nullptr) != 1
        || EVP_CIPHER_CTX_set_padding(m_state->cipher, 0) != 1)
        throw std::runtime_error("AES-256 is not available");
}

CounterCipher::~CounterCipher() = default;

// Works in place, and since it is an XOR, the same call encrypts and decrypts. Unused key stream
// is kept, so the way content is split into calls does not alter the result. A first call of 20
// bytes makes two blocks (32 bytes) and leaves 12 for the next call.
void CounterCipher::apply(char *data, qsizetype size)
{
    State &state = *m_state;
    auto *bytes = reinterpret_cast<unsigned char *>(data);
    while (size > 0) {
        if (state.streamAt == state.streamEnd) {
            const auto blocks = int(std::min<qsizetype>(State::batchBlocks, (size + 15) / 16));
            state.makeStream(blocks);
            state.streamAt = 0;
            state.streamEnd = blocks * 16;
        }
        const auto count = int(std::min<qsizetype>(size, state.streamEnd - state.streamAt));
        const unsigned char *stream = state.stream + state.streamAt;
        int i = 0;
#if defined(__SSE2__)
        // Unaligned loads are required: the caller's data may start anywhere, and the stream
        // position need not be a multiple of 16 after an earlier call. The loop below takes the
        // last bytes, up to 15.
        for (; i + 16 <= count; i += 16) {
            const __m128i word = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
            const __m128i key = _mm_loadu_si128(reinterpret_cast<const __m128i *>(stream + i));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes + i), _mm_xor_si128(word, key));
        }
#endif
        for (; i < count; ++i)
            bytes[i] ^= stream[i];
        bytes += count;
        size -= count;
        state.streamAt += count;
    }
}

struct Authenticator::State
{
    EVP_MAC *mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    // Relies on `mac` being declared first, as members are initialised in that order. The
    // constructor's test of the context covers a failure of either step.
    EVP_MAC_CTX *context = mac ? EVP_MAC_CTX_new(mac) : nullptr;
    ~State()
    {
        EVP_MAC_CTX_free(context);
        EVP_MAC_free(mac);
    }
};

Authenticator::Authenticator(const Keys &keys)
    : m_state(std::make_unique<State>())
{
    char digest[] = "SHA1";
    const OSSL_PARAM parameters[]
        = { OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end() };
    if (!m_state->context
        || EVP_MAC_init(m_state->context, keys.authentication.data(), keys.authentication.size(), parameters) != 1)
        throw std::runtime_error("HMAC-SHA1 is not available");
}

Authenticator::~Authenticator() = default;

// Takes the encrypted bytes, so it comes after the cipher when writing and before it when reading.
void Authenticator::add(const char *data, qsizetype size)
{
    if (EVP_MAC_update(m_state->context, reinterpret_cast<const unsigned char *>(data), size_t(size)) != 1)
        throw std::runtime_error("HMAC-SHA1 failed");
}

// Finishes the calculation, so it is called once, after the last add(). HMAC-SHA1 gives 20 bytes,
// of which the first ten are returned.
QByteArray Authenticator::code()
{
    unsigned char value[EVP_MAX_MD_SIZE];
    size_t length = 0;
    if (EVP_MAC_final(m_state->context, value, &length, sizeof value) != 1 || length < size_t(authenticationSize))
        throw std::runtime_error("HMAC-SHA1 failed");
    return QByteArray(reinterpret_cast<const char *>(value), authenticationSize);
}

} // namespace hozonix::winzip_aes
