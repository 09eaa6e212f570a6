/*
 * Checks a detached OpenPGP signature by running GnuPG programs, and keeps the path of the public
 * key in the settings file. A check first looks for the signature file, then for a key, and ends
 * early with an outcome when either is lacking. With both, the key is brought into binary form if
 * needed and gpgv compares signature and data. Failures from the programs come back as text, which
 * check raises as an error, so an outcome of verified means that gpgv ended with 0.
 */
#include "register_signature.h"

#include "utilities/error_text.h"
#include "utilities/utility_file_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr int timeLimitMs = 120000;

QString signatureOf(const QString &dataFile)
{
    // ".sig" is taken before ".asc" when both exist; an empty result means neither does.
    for (const QString &suffix : { u".sig"_s, u".asc"_s }) {
        if (QFileInfo(dataFile + suffix).isFile())
            return dataFile + suffix;
    }
    return {};
}

// Runs a GnuPG program with its arguments (never through a shell); its error output on failure.
std::optional<QString> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Both output channels are merged so that readAll below returns everything the program wrote.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return u"%1 を起動できません（GnuPG が入っていますか）"_s.arg(program);
    // After two minutes the program is killed, then waited for, so that the QProcess is not
    // destroyed while it still runs.
    if (!process.waitForFinished(timeLimitMs)) {
        process.kill();
        process.waitForFinished();
        return u"%1 が時間内に終わりませんでした"_s.arg(program);
    }
    // A crashed program has no meaningful exit code, so a normal exit is required as well.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAll()).trimmed();
}

} // namespace

namespace {

const QString keySetting = u"register/publicKey"_s;

QSettings settings()
{
    return QSettings(QDir(UtilityFileAccess::localPath()).filePath(u"settings.ini"_s), QSettings::IniFormat);
}

} // namespace

QString RegisterSignature::configuredKey()
{
    return settings().value(keySetting).toString().trimmed();
}

void RegisterSignature::setConfiguredKey(const QString &keyFile)
{
    QSettings stored = settings();
    stored.setValue(keySetting, keyFile);
    stored.sync();
    // Write errors show in the status only after sync.
    if (stored.status() != QSettings::NoError)
        throw runtimeError(u"設定ファイルに書き込めません："_s % QDir::toNativeSeparators(stored.fileName()));
}

RegisterSignature::Outcome RegisterSignature::check(const QString &dataFile, const QString &keyFile)
{
    const QString signature = signatureOf(dataFile);
    // Asked before the key: without a signature file the key is not even opened, so a wrong key
    // path goes unnoticed here.
    if (signature.isEmpty())
        return Outcome::noSignature;
    if (keyFile.isEmpty())
        return Outcome::noKey;
    QFile key(keyFile);
    if (!key.open(QIODevice::ReadOnly))
        throw runtimeError(u"公開鍵のファイルを開けません：%1（%2）"_s.arg(
            QDir::toNativeSeparators(keyFile), failureReason(key.errorString())));
    // The armour header stands at the start of the file, so the first 64 bytes are enough to tell
    // the two forms apart.
    const bool armoured = key.read(64).contains("-----BEGIN PGP");
    key.close();

    // gpgv reads keys in binary form, from a keyring of their own: an armoured key is unpacked
    // into one first, in a folder of this check's own.
    QTemporaryDir work;
    if (!work.isValid())
        throw runtimeError(u"署名を確かめるための一時フォルダを作れません。"_s);
    QString keyring = keyFile;
    if (armoured) {
        keyring = work.filePath(u"key.gpg"_s);
        // A returned value is the failure text; an empty optional means success. The home folder
        // is the temporary one, which keeps the user's own keyrings out of it.
        if (const auto failed = run(u"gpg"_s, { u"--batch"_s, u"--homedir"_s, work.path(), u"--dearmor"_s,
                                                 u"--output"_s, keyring, QFileInfo(keyFile).absoluteFilePath() }))
            throw runtimeError(u"公開鍵を読めません：%1（%2）"_s.arg(QDir::toNativeSeparators(keyFile), *failed));
    }
    // gpgv expects the signature before the signed file. The keyring path is made absolute because
    // gpgv looks for a bare file name in its home folder.
    if (const auto failed = run(u"gpgv"_s, { u"--homedir"_s, work.path(), u"--keyring"_s,
                                              QFileInfo(keyring).absoluteFilePath(), QFileInfo(signature).absoluteFilePath(),
                                              QFileInfo(dataFile).absoluteFilePath() }))
        throw runtimeError(u"%1 の署名が国税庁の公開鍵と合いません。取り込みませんでした（%2）"_s.arg(
            QFileInfo(dataFile).fileName(), *failed));
    return Outcome::verified;
}

QString RegisterSignature::describe(Outcome outcome, const QString &fileName)
{
    switch (outcome) {
    case Outcome::verified:
        return u"%1：署名を確かめました"_s.arg(fileName);
    case Outcome::noKey:
        return u"%1：公開鍵が設定されていないため、署名は確かめていません"_s.arg(fileName);
    case Outcome::noSignature:
        break;
    }
    return u"%1：署名ファイルがないため、署名は確かめていません"_s.arg(fileName);
}

} // namespace hozonix
