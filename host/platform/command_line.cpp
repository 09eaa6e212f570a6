/*
 * Drops the program path by starting at index 1; an empty list gives an empty result.
 */
#include "command_line.h"

namespace hozonix {

QByteArrayList moduleArguments(const QStringList &processArguments)
{
    QByteArrayList result;
    for (qsizetype i = 1; i < processArguments.size(); ++i)
        result.append(processArguments.at(i).toUtf8());
    return result;
}

} // namespace hozonix
