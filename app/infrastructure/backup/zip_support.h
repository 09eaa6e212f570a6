#pragma once

#include "utilities/secret.h"

#include <zip.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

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
// Lets the archive's encrypted entries be read with the password (nothing when it is empty).
void setPassword(zip_t *archive, const Secret &password);
// Whether the entry is encrypted.
bool isEncrypted(const zip_stat_t &stat);
// The smallest encrypted entry of the archive, if it has any.
std::optional<zip_stat_t> smallestEncryptedEntry(zip_t *archive);

// Whether the entry is read as libzip decrypts it and inflated by `EntryInflater`: an encrypted,
// deflated entry. WinZip's AE-2 carries no CRC (0 in its headers) and libzip would check the
// content against that 0; libzip still checks the authentication code, which covers every byte.
bool inflatedHere(const zip_stat_t &stat);

// Inflates a raw deflate stream to exactly the size its entry declares.
class EntryInflater
{
public:
    using Sink = std::function<void(const char *data, qint64 size)>;

    EntryInflater(QString name, quint64 size);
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

// Reads an entry to its end, which lets libzip verify its CRC (and for an encrypted entry its
// authentication code), handing each chunk to `sink`. A password that does not fit raises
// WrongPassword.
template <typename Sink> void readEntry(zip_t *archive, zip_uint64_t index, const QString &name, Sink sink);

} // namespace hozonix::zip_support

#include "zip_support_impl.h"
