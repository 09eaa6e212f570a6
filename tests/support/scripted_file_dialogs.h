#pragma once

#include "presentation/ui_kit/file_dialogs.h"

namespace hozonix::test {

// File dialogs that answer with prepared paths (nothing = the user cancelled) and remember what
// they were asked. Installed for the lifetime of the object.
class ScriptedFileDialogs : public FileDialogs
{
public:
    ScriptedFileDialogs() { FileDialogs::setInstance(this); }
    ~ScriptedFileDialogs() override { FileDialogs::setInstance(nullptr); }

    QCoro::Task<std::optional<QString>> saveFileName(QWidget *, QString suggestedName, QStringList filters) override
    {
        suggestedNames.append(suggestedName);
        lastFilters = filters;
        co_return std::optional<QString>(answer); // a copy: QCoro moves from what co_return names
    }

    QCoro::Task<std::optional<QString>> openFileName(QWidget *, QStringList filters) override
    {
        lastFilters = filters;
        co_return std::optional<QString>(answer); // a copy: QCoro moves from what co_return names
    }

    QCoro::Task<QStringList> openFileNames(QWidget *, QStringList filters) override
    {
        lastFilters = filters;
        co_return answer ? QStringList {*answer} : QStringList();
    }

    QCoro::Task<std::optional<QString>> existingFolder(QWidget *) override
    {
        co_return std::optional<QString>(answer);
    }

    std::optional<QString> answer;
    QStringList suggestedNames;
    QStringList lastFilters;
};

} // namespace hozonix::test
