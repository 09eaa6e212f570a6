#pragma once

#include "domain/entities/file_information.h"
#include "presentation/ui_kit/full_page.h"

#include <QCoroTask>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace hozonix {

class DocumentFrame;
class FileAddParameterView;
class GroupRow;

// Registering one new document: drop a file, see it, put it into a group, fill the information
// tabs and register. Everything entered lives in the shared registration record.
class FileAddAreaView : public FullPage
{
    Q_OBJECT
public:
    explicit FileAddAreaView(QWidget *parent = nullptr);

    // What dropping these files does (one file of a registrable type only).
    QCoro::Task<void> dropFiles(QStringList paths);
    QCoro::Task<void> _action();
    void cancel();

private:
    void redraw();
    void showPreview();
    bool fileChosen() const;
    // Reads the chosen file and fills the empty fields of the first tab with what it suggests,
    // while the user may go on typing.
    QCoro::Task<void> suggestFromDocument(QString path);
    // Replaces the record and redraws, keeping the keyboard focus in the field that had it.
    void setRecordKeepingFocus(const FileInformationCreate &record);

    DocumentFrame *m_preview;
    QLabel *m_readingState;
    QVBoxLayout *m_fileNameSlot;
    QWidget *m_fileNameBox = nullptr;
    GroupRow *m_group;
    QPushButton *m_register;
    FileAddParameterView *m_tabs;
    bool m_busy = false;
};

} // namespace hozonix
