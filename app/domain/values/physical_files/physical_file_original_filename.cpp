#include "physical_files_values.h"

namespace hozonix {

QString PhysicalFileOriginalFilename::getBasename() const
{
    const QString &path = value();
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(separator + 1);
}

QString PhysicalFileOriginalFilename::getExtension() const
{
    const QString name = getBasename();
    // A leading dot starts a hidden file's name, not an extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot);
}

} // namespace hozonix
