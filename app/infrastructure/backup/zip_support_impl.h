/*
 * Streams one archive entry to a sink in chunks of up to 1 MiB, either as libzip delivers it or,
 * for entries that `inflatedHere` picks, through an `EntryInflater` fed with the still deflated
 * bytes.
 */
#pragma once

#include "utilities/error_text.h"

#include <QByteArray>

namespace hozonix::zip_support {

template <typename Sink> void readEntry(zip_t *archive, zip_uint64_t index, const QString &name, Sink sink)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0)
        throw runtimeError(QStringLiteral("バックアップファイルの項目を読み込めません: ") % name % QStringLiteral(" (")
            % errorText(archive) % QStringLiteral(")"));
    std::optional<EntryInflater> inflater;
    if (inflatedHere(stat))
        inflater.emplace(name, stat.size);
    // ZIP_FL_COMPRESSED makes libzip leave the content deflated, as the inflater needs it;
    // otherwise libzip inflates it itself.
    Entry entry(zip_fopen_index(archive, index, inflater ? ZIP_FL_COMPRESSED : 0));
    if (!entry && zip_error_code_zip(zip_get_error(archive)) == ZIP_ER_WRONGPASSWD)
        throw WrongPassword();
    if (!entry)
        throw runtimeError(QStringLiteral("バックアップファイルの項目を読み込めません: ") % name % QStringLiteral(" (")
            % errorText(archive) % QStringLiteral(")"));
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t read = zip_fread(entry.get(), buffer.data(), zip_uint64_t(buffer.size()));
        if (read < 0)
            throw runtimeError(QStringLiteral("バックアップファイルが壊れています: ") % name % QStringLiteral(" (")
                % errorText(entry.get()) % QStringLiteral(")"));
        if (read == 0)
            break;
        if (inflater)
            inflater->add(buffer.constData(), read, sink);
        else
            sink(buffer.constData(), read);
    }
    // The sink has received content before this last check, so a caller can rely on it only once
    // the function returns without raising.
    if (inflater)
        inflater->finish();
}

} // namespace hozonix::zip_support
