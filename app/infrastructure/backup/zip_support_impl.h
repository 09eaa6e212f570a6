/*
 * Holds the body of readEntry, which has to be visible wherever the template is used with a sink
 * of its own.
 */
#pragma once

#include "utilities/error_text.h"

#include <QByteArray>

namespace hozonix::zip_support {

template <typename Sink> void readEntry(zip_t *archive, zip_uint64_t index, const QString &name, Sink sink)
{
    Entry entry(zip_fopen_index(archive, index, 0));
    // Without an entry handle the reason is kept in the archive. Only a failure to open is taken
    // for a wrong password; one while reading is reported as damage.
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
        // The buffer is reused, so the sink must consume the chunk before it returns. Chunks
        // arrive before the final check, so their content counts only once readEntry has returned
        // without throwing.
        sink(buffer.constData(), read);
    }
}

} // namespace hozonix::zip_support
