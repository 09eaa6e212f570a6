/*
 * Turns exceptions, system error numbers and library descriptions into text for the user. Causes
 * with a known explanation get Japanese wording; anything else keeps its original text, so no
 * detail is lost.
 */
#include "error_text.h"

#include <SQLiteCpp/Exception.h>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

QString databaseErrorText(int primaryCode)
{
    switch (primaryCode) {
    case SQLITE_FULL:
        return u"ディスクの空き容量が足りないため、データを保存できません。"_s;
    case SQLITE_READONLY:
        return u"データの保存先が読み取り専用のため、データを保存できません。"_s;
    case SQLITE_IOERR:
        return u"データベースファイルの読み書きに失敗しました。"_s;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return u"データベースファイルが壊れています。"_s;
    case SQLITE_CANTOPEN:
        return u"データベースファイルを開けません。"_s;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return u"データベースファイルへのアクセスが拒否されました。"_s;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return u"データベースが使用中です。しばらくしてからもう一度お試しください。"_s;
    default:
        // Empty tells errorText to show the original text alone.
        return QString();
    }
}

} // namespace

QString errorText(const std::exception &error)
{
    const QString text = QString::fromUtf8(error.what());
    if (const auto *database = dynamic_cast<const SQLite::Exception *>(&error)) {
        // The low byte of an extended SQLite code is its primary code: SQLITE_IOERR_READ is 266,
        // and 266 & 0xff gives 10, SQLITE_IOERR.
        const QString explained = databaseErrorText(database->getErrorCode() & 0xff);
        if (!explained.isEmpty())
            return explained % u"（"_s % text % u"）"_s;
    }
    return text;
}

QString systemErrorText(int code)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return u"ディスクの空き容量が足りません"_s;
    case EROFS:
        return u"読み取り専用の場所です"_s;
    case EACCES:
    case EPERM:
        return u"アクセスが拒否されました"_s;
    case EFBIG:
        return u"ファイルが大きすぎます"_s;
    case ENOENT:
        return u"ファイルが見つかりません"_s;
    case EIO:
        return u"ディスクの読み書きに失敗しました"_s;
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

QString failureReason(const QString &qtDescription)
{
    // Saved first, because the calls below may change errno.
    const int code = errno;
    // errno may be left from an unrelated earlier call, so it counts only when the description
    // contains its system text.
    if (code != 0 && qtDescription.contains(QString::fromLocal8Bit(std::strerror(code))))
        return systemErrorText(code);
    // errno may have moved on since (libzip reports later than the write that failed): the causes
    // the user can act on are recognised by the system's own words in the description.
    for (const int actionable : {ENOSPC, EDQUOT, EROFS, EACCES, EPERM, EFBIG, EIO}) {
        // A description ending in "No space left on device" gets the disk-full text even if errno
        // is 0 by now.
        if (qtDescription.contains(QString::fromLocal8Bit(std::strerror(actionable))))
            return systemErrorText(actionable);
    }
    return qtDescription;
}

} // namespace hozonix
