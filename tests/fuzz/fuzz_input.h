#pragma once

// What the fuzz targets share: the entry point libFuzzer calls with each input, and a way to cut
// an input into the pieces its parser is fed in (bytes arrive in pieces of any size).

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace hozonix::fuzz {

// The input as bytes, its first byte taken as `choice` (0 for an empty input).
struct Input
{
    quint8 choice = 0;
    QByteArrayView rest;
};

inline Input split(const uint8_t *data, size_t size)
{
    if (size == 0)
        return {};
    return { data[0], QByteArrayView(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1)) };
}

// Hands `bytes` to `feed` in pieces whose sizes follow from `choice` (1 to 256 bytes, or whole).
template <typename Feed> void inPieces(QByteArrayView bytes, quint8 choice, Feed feed)
{
    const qsizetype piece = choice == 0 ? bytes.size() : qsizetype(choice);
    for (qsizetype at = 0; at < bytes.size(); at += std::max<qsizetype>(piece, 1))
        feed(bytes.data() + at, std::min<qsizetype>(std::max<qsizetype>(piece, 1), bytes.size() - at));
}

// A data root of the target's own for its whole run, as the program finds its own (the settings
// and the work folders beneath it); its path.
inline QString temporaryDataRoot()
{
    static QTemporaryDir home;
    static const bool identity = [] {
        QCoreApplication::setOrganizationName(QStringLiteral("hozonix"));
        QCoreApplication::setApplicationName(QStringLiteral("fumidex"));
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        qputenv("TMPDIR", home.path().toUtf8());
        return true;
    }();
    (void)identity;
    return home.path();
}

// Writes the input to `path` as a file that the code under test opens; false when it cannot.
inline bool writeInput(const QString &path, const uint8_t *data, size_t size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}

} // namespace hozonix::fuzz
