/*
 * Gives the registration form a box with the base name of the chosen file, taken from the record
 * at construction and empty while no file is set.
 */
#include "add_fields.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {
QString chosenFileName(FileInformationCreateList &holder)
{
    const auto &original = holder.record().physicalFile.originalFilename;
    return original ? original->getBasename() : QString();
}
} // namespace

AddTextBoxOriginalBasename::AddTextBoxOriginalBasename(FileInformationCreateList &holder, QWidget *parent)
    : ControlledTextBox(u"選択中のファイル名"_s, chosenFileName(holder), 0, parent)
{
}

} // namespace hozonix
