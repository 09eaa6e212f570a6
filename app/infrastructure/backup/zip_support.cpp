/*
 * Reads the entries of a ZIP archive through libzip and hands their content to a sink piece by
 * piece. EntryReader::read chooses the way: an AES-256 deflated entry is fetched raw, goes through
 * EntryDecryptor on a second thread and is inflated on the caller's; any other encrypted deflated
 * entry is decrypted by libzip and inflated here; the rest comes ready from libzip. Decryptor and
 * inflater both take data in pieces through add, then need finish to confirm the end. The sink
 * gets content before those last checks, so it counts as good only once read has returned.
 */
#include "zip_support.h"

#include "utilities/error_text.h"
#include "winzip_aes.h"

#include <QDir>
#include <QFile>

#include <openssl/crypto.h>
#include <zlib.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix::zip_support {

QString errorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied before zip_error_fini releases it.
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString errorText(zip_t *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

QString errorText(zip_file_t *entry)
{
    return QString::fromUtf8(zip_file_strerror(entry));
}

WrongPassword::WrongPassword()
    : std::runtime_error("パスワードが違います。")
{
}

PasswordRequired::PasswordRequired()
    : std::runtime_error("このバックアップファイルはパスワードで保護されています。パスワードを指定してください。")
{
}

bool isEncrypted(const zip_stat_t &stat)
{
    // A field of zip_stat_t has a meaning only when its bit in valid is set, so each test looks at
    // the bit first.
    return (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
}

std::optional<zip_stat_t> smallestEncryptedEntry(zip_t *archive)
{
    std::optional<zip_stat_t> smallest;
    for (zip_int64_t i = 0, count = zip_get_num_entries(archive, 0); i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // Entries that cannot be examined are passed over. Among equal sizes the first one stays:
        // sizes 500, 20 and 20 give the second entry. Without an encrypted entry the result is
        // empty.
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0 && isEncrypted(stat)
            && (!smallest || stat.size < smallest->size))
            smallest = stat;
    }
    return smallest;
}

bool inflatedHere(const zip_stat_t &stat)
{
    // The content size has to be known, because EntryInflater measures the stream against it. The
    // kind of encryption does not matter here, so read asks decryptedHere first.
    return isEncrypted(stat) && (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_DEFLATE
        && (stat.valid & ZIP_STAT_SIZE);
}

bool decryptedHere(const zip_stat_t &stat)
{
    // The stored size is needed besides the content size: the authentication code is found by
    // counting back from the end of the stored data.
    return isEncrypted(stat) && stat.encryption_method == ZIP_EM_AES_256 && (stat.valid & ZIP_STAT_COMP_METHOD)
        && stat.comp_method == ZIP_CM_DEFLATE && (stat.valid & ZIP_STAT_SIZE) && (stat.valid & ZIP_STAT_COMP_SIZE);
}

struct EntryDecryptor::State
{
    static constexpr quint64 headerSize = winzip_aes::saltSize + winzip_aes::verifierSize;

    State(QString name, const Secret &password, quint64 storedSize, const PreparedKeys *prepared)
        : name(std::move(name)), password(password), storedSize(storedSize), prepared(prepared)
    {
    }

    QString name;
    // Kept as a reference, like the prepared keys behind their pointer; both must outlive the
    // decryptor.
    const Secret &password;
    quint64 storedSize = 0;
    const PreparedKeys *prepared;
    // Stored bytes taken so far, over all three parts; it does not pass storedSize.
    quint64 seen = 0;
    QByteArray header; // the salt and the password check, until both came
    QByteArray code;   // the authentication code, as it comes
    std::optional<winzip_aes::Keys> keys;
    std::optional<winzip_aes::CounterCipher> cipher;
    std::optional<winzip_aes::Authenticator> authenticator;

    // For a stored size of 128 the header is bytes 0 to 17, the content 18 to 117 and the code 118
    // to 127. The constructor's check on the size keeps this subtraction from wrapping.
    quint64 contentEnd() const { return storedSize - winzip_aes::authenticationSize; }
};

EntryDecryptor::EntryDecryptor(QString name, const Secret &password, quint64 storedSize, const PreparedKeys *prepared)
    : m_state(std::make_unique<State>(std::move(name), password, storedSize, prepared))
{
    // An empty content still has 28 bytes around it. The check comes after the state is made
    // because broken takes the name from there.
    if (storedSize < quint64(winzip_aes::overhead))
        broken(u"暗号化された項目が短すぎます"_s);
}

EntryDecryptor::~EntryDecryptor() = default;

void EntryDecryptor::broken(const QString &why) const
{
    throw runtimeError(u"バックアップファイルが壊れています: "_s % m_state->name % u" ("_s % why % u")"_s);
}

// Decrypts in place and accepts pieces cut anywhere. The sink is called at most once per call,
// with a pointer into the given data, and decrypt in the reading thread relies on both to find the
// content in its buffer.
void EntryDecryptor::add(char *data, qint64 size, const Sink &sink)
{
    State &state = *m_state;
    if (quint64(size) > state.storedSize - state.seen)
        broken(u"暗号化された項目が宣言された大きさを超えています"_s);
    if (state.seen < State::headerSize) {
        // The header may arrive in parts: of pieces of 10 and 50 bytes, the first is kept whole
        // and the second gives 8, which leaves 42 for what follows.
        const auto taken = qint64(std::min<quint64>(quint64(size), State::headerSize - state.seen));
        state.header.append(data, taken);
        data += taken;
        size -= taken;
        state.seen += quint64(taken);
        if (state.seen < State::headerSize)
            return;
        const auto *salt = reinterpret_cast<const unsigned char *>(state.header.constData());
        // Keys fit one salt only, so prepared ones are used just when theirs is the salt read
        // here. Otherwise they are derived now, which costs time but gives the same result.
        if (state.prepared && state.prepared->salt == state.header.first(winzip_aes::saltSize))
            state.keys.emplace(state.prepared->keys);
        else
            state.keys.emplace(winzip_aes::derive(state.password, salt));
        // Two bytes can match by chance, about once in 65,536 wrong passwords, so a match is no
        // proof; the authentication code has the last word.
        if (CRYPTO_memcmp(state.keys->verifier.data(), salt + winzip_aes::saltSize, winzip_aes::verifierSize) != 0)
            throw WrongPassword();
        state.cipher.emplace(*state.keys);
        state.authenticator.emplace(*state.keys);
    }
    if (state.seen < state.contentEnd() && size > 0) {
        const auto content = qint64(std::min<quint64>(quint64(size), state.contentEnd() - state.seen));
        // The code covers the encrypted bytes, so they must be added before apply overwrites them.
        state.authenticator->add(data, content);
        state.cipher->apply(data, content);
        sink(data, content);
        data += content;
        size -= content;
        state.seen += quint64(content);
    }
    // What is left lies behind the content and belongs to the code. The size check at the top
    // keeps it to ten bytes.
    state.code.append(data, size);
    state.seen += quint64(size);
}

// Does the slow derivation ahead of time. An empty result is no error: whatever stands in the way,
// the entry's own reading derives the keys or reports the problem.
std::optional<EntryDecryptor::PreparedKeys> EntryDecryptor::prepare(zip_t *archive, zip_uint64_t index,
    const Secret &password)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (password.isEmpty() || zip_stat_index(archive, index, 0, &stat) != 0 || !decryptedHere(stat)
        || stat.comp_size < quint64(winzip_aes::overhead))
        return std::nullopt;
    // Opened raw, so that the first bytes read are the salt itself and libzip neither decrypts nor
    // inflates.
    const Entry entry(zip_fopen_index(archive, index, ZIP_FL_COMPRESSED | ZIP_FL_ENCRYPTED));
    if (!entry)
        return std::nullopt;
    QByteArray salt(winzip_aes::saltSize, Qt::Uninitialized);
    // A read may bring fewer bytes than asked for, so it is repeated until all 16 are there.
    for (qsizetype got = 0; got < salt.size();) {
        const zip_int64_t read = zip_fread(entry.get(), salt.data() + got, zip_uint64_t(salt.size() - got));
        if (read <= 0)
            return std::nullopt;
        got += qsizetype(read);
    }
    return PreparedKeys { salt, winzip_aes::derive(password, reinterpret_cast<const unsigned char *>(salt.constData())) };
}

void EntryDecryptor::finish()
{
    State &state = *m_state;
    // Data that stop early are caught here, before the comparison, so that they are reported as
    // cut off and not as altered.
    if (state.seen != state.storedSize || !state.authenticator)
        broken(u"暗号化された項目が途中で終わっています"_s);
    const QByteArray expected = state.authenticator->code();
    if (state.code.size() != expected.size()
        || CRYPTO_memcmp(state.code.constData(), expected.constData(), size_t(expected.size())) != 0)
        broken(u"認証コードが内容と合いません"_s);
}

struct EntryInflater::State
{
    QString name;
    quint64 size = 0;
    quint64 produced = 0;
    bool ended = false;
    z_stream stream {};
    // Lent by the caller and used again for the next entry; it must outlive the inflater.
    QByteArray &output;
};

EntryInflater::EntryInflater(QString name, quint64 size, QByteArray &output)
    : m_state(std::make_unique<State>(State { std::move(name), size, 0, false, {}, output }))
{
    if (m_state->output.isEmpty())
        m_state->output.resize(1 << 20);
    // Negative window bits mean a raw deflate stream: a ZIP entry has no zlib header and no
    // checksum at its end.
    if (inflateInit2(&m_state->stream, -MAX_WBITS) != Z_OK)
        throw runtimeError(u"展開の準備ができません。"_s);
}

EntryInflater::~EntryInflater()
{
    inflateEnd(&m_state->stream);
}

void EntryInflater::broken() const
{
    throw runtimeError(u"バックアップファイルが壊れています: "_s % m_state->name % u" (圧縮されたデータが正しくありません)"_s);
}

void EntryInflater::add(const char *data, qint64 size, const Sink &sink)
{
    State &state = *m_state;
    // An empty piece after the end of the stream is harmless, but any further byte means the entry
    // is damaged.
    if (state.ended) {
        if (size > 0)
            broken();
        return;
    }
    state.stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    state.stream.avail_in = uInt(size);
    // Until the input is taken and zlib has room left over, so that it holds nothing back.
    for (;;) {
        // Each round writes over the same output buffer, so the sink has to use or copy its bytes
        // before it returns.
        state.stream.next_out = reinterpret_cast<Bytef *>(state.output.data());
        state.stream.avail_out = uInt(state.output.size());
        const int result = inflate(&state.stream, Z_NO_FLUSH);
        // The input was all taken and its output fitted the room exactly: nothing is wrong, zlib
        // only has nothing to do until more comes.
        if (result == Z_BUF_ERROR && state.stream.avail_in == 0)
            return;
        if (result != Z_OK && result != Z_STREAM_END)
            broken();
        // The room that was filled: with a buffer of 1,048,576 bytes and 48,576 left over,
        // 1,000,000 came out.
        const auto got = quint64(state.output.size()) - state.stream.avail_out;
        // Never more than the entry declares: a stream that inflates beyond it is not the file.
        if (got > state.size - state.produced)
            broken();
        state.produced += got;
        if (got > 0)
            sink(state.output.constData(), qint64(got));
        if (result == Z_STREAM_END) {
            state.ended = true;
            if (state.stream.avail_in > 0)
                broken();
            return;
        }
        if (state.stream.avail_in == 0 && state.stream.avail_out > 0)
            return;
    }
}

void EntryInflater::finish()
{
    // A stream cut off early has not ended, and one that ended properly may still be shorter than
    // the entry declares; both are refused.
    if (!m_state->ended || m_state->produced != m_state->size)
        broken();
}

// Returns an open archive or throws; `what` begins the message, followed by the path and the
// reason.
Archive open(const QString &path, int flags, const QString &what)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!archive) {
        const QString reason = code == ZIP_ER_NOZIP ? u"ZIP形式のファイルではありません"_s : errorText(code);
        throw runtimeError(what % QDir::toNativeSeparators(path) % u"（"_s % reason % u"）"_s);
    }
    return Archive(archive);
}

EntryReader::EntryReader(zip_t *archive, const Secret &password)
    : m_archive(archive)
    , m_password(password)
{
    // For the entries libzip decrypts itself. Those of decryptedHere are opened raw and get the
    // password through EntryDecryptor.
    if (!password.isEmpty())
        zip_set_default_password(archive, password.c_str());
}

EntryReader::~EntryReader() = default;

void EntryReader::read(zip_uint64_t index, const QString &name, const Sink &sink)
{
    // Takes the archive's error at the moment it is called, so it belongs directly after the
    // libzip call that failed.
    const auto unreadable = [&] {
        return runtimeError(u"バックアップファイルの項目を読み込めません: "_s % name % u" ("_s % errorText(m_archive) % u")"_s);
    };
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, index, 0, &stat) != 0)
        throw unreadable();
    const bool decrypted = decryptedHere(stat);
    // A raw open does not ask for a password, so its absence has to be noticed here.
    if (decrypted && m_password.isEmpty())
        throw PasswordRequired();
    std::optional<EntryInflater> inflater;
    if (!decrypted && inflatedHere(stat))
        inflater.emplace(name, stat.size, m_inflated);
    // Both flags leave encryption and compression to this code, ZIP_FL_COMPRESSED alone lets
    // libzip decrypt but not inflate, and 0 gives the finished content.
    const zip_flags_t flags = (decrypted || inflater ? ZIP_FL_COMPRESSED : 0) | (decrypted ? ZIP_FL_ENCRYPTED : 0);
    Entry entry(zip_fopen_index(m_archive, index, flags));
    if (!entry && zip_error_code_zip(zip_get_error(m_archive)) == ZIP_ER_WRONGPASSWD)
        throw WrongPassword();
    if (!entry)
        throw unreadable();
    if (decrypted) {
        readDecrypted(index, entry.get(), stat, name, sink);
        return;
    }
    // Allocated at the first entry that comes this way and kept for later ones.
    if (m_readBuffer.isEmpty())
        m_readBuffer.resize(readSize);
    QByteArray &buffer = m_readBuffer;
    for (;;) {
        const zip_int64_t read = zip_fread(entry.get(), buffer.data(), zip_uint64_t(buffer.size()));
        if (read < 0)
            throw runtimeError(u"バックアップファイルが壊れています: "_s % name % u" ("_s % errorText(entry.get()) % u")"_s);
        if (read == 0)
            break;
        if (inflater)
            inflater->add(buffer.constData(), read, sink);
        else
            sink(buffer.constData(), read);
    }
    // Reached only when libzip reported the end of the data, so a stream still open at this point
    // was cut short.
    if (inflater)
        inflater->finish();
}

} // namespace hozonix::zip_support
