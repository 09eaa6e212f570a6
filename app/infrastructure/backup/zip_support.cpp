#include "zip_support.h"

#include <QDir>
#include <QFile>

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace hozonix::zip_support {

QString errorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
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

void setPassword(zip_t *archive, const Secret &password)
{
    if (!password.isEmpty())
        zip_set_default_password(archive, password.c_str());
}

PasswordRequired::PasswordRequired()
    : std::runtime_error("このバックアップファイルはパスワードで保護されています。パスワードを指定してください。")
{
}

bool isEncrypted(const zip_stat_t &stat)
{
    return (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
}

std::optional<zip_stat_t> smallestEncryptedEntry(zip_t *archive)
{
    std::optional<zip_stat_t> smallest;
    for (zip_int64_t i = 0, count = zip_get_num_entries(archive, 0); i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0 && isEncrypted(stat)
            && (!smallest || stat.size < smallest->size))
            smallest = stat;
    }
    return smallest;
}

bool inflatedHere(const zip_stat_t &stat)
{
    return isEncrypted(stat) && (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_DEFLATE
        && (stat.valid & ZIP_STAT_SIZE);
}

struct EntryInflater::State
{
    QString name;
    quint64 size = 0;
    quint64 produced = 0;
    bool ended = false;
    z_stream stream {};
    QByteArray output = QByteArray(1 << 20, Qt::Uninitialized);
};

EntryInflater::EntryInflater(QString name, quint64 size)
    : m_state(std::make_unique<State>())
{
    m_state->name = std::move(name);
    m_state->size = size;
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
    if (state.ended) {
        if (size > 0)
            broken();
        return;
    }
    state.stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    state.stream.avail_in = uInt(size);
    // Until the input is taken and zlib has room left over, so that it holds nothing back.
    for (;;) {
        state.stream.next_out = reinterpret_cast<Bytef *>(state.output.data());
        state.stream.avail_out = uInt(state.output.size());
        const int result = inflate(&state.stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            broken();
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
    if (!m_state->ended || m_state->produced != m_state->size)
        broken();
}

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

} // namespace hozonix::zip_support
