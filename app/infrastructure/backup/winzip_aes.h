#pragma once

#include "utilities/secret.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <memory>

namespace hozonix::winzip_aes {

// WinZip's AES encryption of a ZIP entry, AES-256 (strength 3), as 7-Zip, WinZip and libzip read
// it: the entry's data are a random salt, a two-byte password check, the content encrypted with
// AES in counter mode (WinZip's little-endian counter, from 1) and the first ten bytes of the
// HMAC-SHA1 of the encrypted content. The keys come from the password and the salt through
// PBKDF2-HMAC-SHA1 with 1000 rounds, so every entry has keys of its own.
inline constexpr int saltSize = 16;
inline constexpr int verifierSize = 2;
inline constexpr int authenticationSize = 10;
// What the encryption adds to an entry's size.
inline constexpr int overhead = saltSize + verifierSize + authenticationSize;

struct Keys
{
    std::array<unsigned char, 32> encryption {};
    std::array<unsigned char, 32> authentication {};
    std::array<unsigned char, verifierSize> verifier {};
    ~Keys();
};

// PBKDF2-HMAC-SHA1 of the password and salt, 1000 rounds (what OpenSSL's PKCS5_PBKDF2_HMAC gives,
// in well under half its time: an entry of a protected backup derives its keys, and a backup has
// thousands of entries).
Keys derive(const Secret &password, const unsigned char *salt);

// A new random salt.
std::array<unsigned char, saltSize> newSalt();

// The content's encryption: AES-256 in WinZip's counter mode, continued over calls.
class CounterCipher
{
public:
    explicit CounterCipher(const Keys &keys);
    ~CounterCipher();
    CounterCipher(const CounterCipher &) = delete;
    CounterCipher &operator=(const CounterCipher &) = delete;

    void apply(char *data, qsizetype size);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// HMAC-SHA1 of the encrypted content, continued over calls.
class Authenticator
{
public:
    explicit Authenticator(const Keys &keys);
    ~Authenticator();
    Authenticator(const Authenticator &) = delete;
    Authenticator &operator=(const Authenticator &) = delete;

    void add(const char *data, qsizetype size);
    // The ten bytes that end the entry.
    QByteArray code();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace hozonix::winzip_aes
