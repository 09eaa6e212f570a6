/*
 * Wraps libzip for reading backups: it opens archives as owning handles, turns libzip's errors
 * into text, hands over the password and finds encrypted entries. Failures to open leave as
 * exceptions whose text is meant for the user.
 */
#include "zip_support.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace hozonix::zip_support {

QString errorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied into a QString before zip_error_fini
    // releases it.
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
    // A field of zip_stat_t means something only if its bit is set in valid.
    return (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
}

std::optional<zip_stat_t> smallestEncryptedEntry(zip_t *archive)
{
    std::optional<zip_stat_t> smallest;
    for (zip_int64_t i = 0, count = zip_get_num_entries(archive, 0); i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // Entries that cannot be queried are passed over. Of several equally small ones the first
        // stays, as the comparison is strict.
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0 && isEncrypted(stat)
            && (!smallest || stat.size < smallest->size))
            smallest = stat;
    }
    return smallest;
}

Archive open(const QString &path, int flags, const QString &what)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!archive) {
        // There is no archive to ask after a failed open, so the reason comes from the code that
        // zip_open filled in.
        const QString reason = code == ZIP_ER_NOZIP ? u"ZIP形式のファイルではありません"_s : errorText(code);
        throw runtimeError(what % QDir::toNativeSeparators(path) % u"（"_s % reason % u"）"_s);
    }
    return Archive(archive);
}

} // namespace hozonix::zip_support
