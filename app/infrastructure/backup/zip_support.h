#pragma once

#include "utilities/secret.h"
#include "winzip_aes.h"

#include <zip.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace hozonix::zip_support {

struct ArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser
{
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};

// An archive that is discarded (closed without writing) unless it was closed explicitly.
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// Opens an archive; on failure raises with `what` and libzip's reason.
Archive open(const QString &path, int flags, const QString &what);
QString errorText(zip_t *archive);
QString errorText(zip_file_t *entry);
QString errorText(int code);

// A password that does not open a protected backup; its text is the user's message.
class WrongPassword : public std::runtime_error
{
public:
    WrongPassword();
};
// A protected backup read without a password; its text is the user's message.
class PasswordRequired : public std::runtime_error
{
public:
    PasswordRequired();
};
// Whether the entry is encrypted.
bool isEncrypted(const zip_stat_t &stat);
// The smallest encrypted entry of the archive, if it has any.
std::optional<zip_stat_t> smallestEncryptedEntry(zip_t *archive);

// Takes an entry's content chunk by chunk.
using Sink = std::function<void(const char *data, qint64 size)>;

// Whether the entry is decrypted by `EntryDecryptor` and inflated by `EntryInflater`: WinZip
// AES-256 over deflated content, as a protected backup writes every file. libzip decrypts one
// 16-byte block per call without the processor's AES instructions, several times slower.
bool decryptedHere(const zip_stat_t &stat);

// Whether the entry is read as libzip decrypts it and inflated by `EntryInflater`: any other
// encrypted, deflated entry. WinZip's AE-2 carries no CRC (0 in its headers) and libzip would
// check the content against that 0; libzip still checks the authentication code, which covers
// every byte.
bool inflatedHere(const zip_stat_t &stat);

// Decrypts an entry's stored bytes as WinZip AES-256 lays them out: the salt and the password
// check, the encrypted content, and the authentication code of the encrypted content at the end.
// The content is handed on as it is decrypted; `finish` holds the code against the content, so
// nothing taken from an entry counts until it returns.
class EntryDecryptor
{
public:
    // Keys derived ahead for the salt they go with.
    struct PreparedKeys
    {
        QByteArray salt;
        winzip_aes::Keys keys;
    };

    // `prepared`, when its salt is the entry's, spares the derivation.
    EntryDecryptor(QString name, const Secret &password, quint64 storedSize, const PreparedKeys *prepared = nullptr);
    // The keys of the entry at `index`, derived from its salt; nothing when it is no entry that
    // `decryptedHere` takes or its salt cannot be read.
    static std::optional<PreparedKeys> prepare(zip_t *archive, zip_uint64_t index, const Secret &password);
    ~EntryDecryptor();
    EntryDecryptor(const EntryDecryptor &) = delete;
    EntryDecryptor &operator=(const EntryDecryptor &) = delete;

    // Decrypts the chunk in place and hands the content it holds to `sink` in one piece. A
    // password that does not fit raises WrongPassword.
    void add(char *data, qint64 size, const Sink &sink);
    // Raises unless every stored byte came and the authentication code fits them.
    void finish();

private:
    [[noreturn]] void broken(const QString &why) const;

    struct State;
    std::unique_ptr<State> m_state;
};

// Inflates a raw deflate stream to exactly the size its entry declares.
class EntryInflater
{
public:
    // `output` is the room to inflate into (1 MiB when it is empty), kept by the caller for the
    // entries that follow.
    EntryInflater(QString name, quint64 size, QByteArray &output);
    ~EntryInflater();
    EntryInflater(const EntryInflater &) = delete;
    EntryInflater &operator=(const EntryInflater &) = delete;

    void add(const char *data, qint64 size, const Sink &sink);
    // Raises unless the stream ended, with nothing after it, at the declared size.
    void finish();

private:
    [[noreturn]] void broken() const;

    struct State;
    std::unique_ptr<State> m_state;
};

// Reads the entries of an open archive, with the password for the encrypted ones. Its buffers
// serve every entry it reads: memory written once costs the system nothing more, new memory a
// fault for every page.
class EntryReader
{
public:
    EntryReader(zip_t *archive, const Secret &password);
    ~EntryReader();
    EntryReader(const EntryReader &) = delete;
    EntryReader &operator=(const EntryReader &) = delete;

    // Reads an entry to its end, which verifies its CRC (and for an encrypted entry its
    // authentication code), handing each chunk to `sink`. A password that does not fit raises
    // WrongPassword.
    // The entries are mostly read in their order: while an encrypted one is read, the keys of the
    // one after it are derived (and used only for the salt they were derived from).
    void read(zip_uint64_t index, const QString &name, const Sink &sink);

private:
    // An entry that `decryptedHere` takes, opened for its stored bytes: a second thread reads
    // them, decrypts and authenticates, while this one inflates them, so that both cores share
    // the work.
    void readDecrypted(zip_uint64_t index, zip_file_t *entry, const zip_stat_t &stat, const QString &name,
        const Sink &sink);

    static constexpr qsizetype readSize = 1 << 20;

    zip_t *m_archive;
    const Secret &m_password;
    std::optional<EntryDecryptor::PreparedKeys> m_preparedKeys; // for the entry after the last one read
    QByteArray m_readBuffer;
    QByteArray m_inflated;
    std::vector<QByteArray> m_decryptionBuffers; // between entries
};

} // namespace hozonix::zip_support
