#pragma once

#include "presentation/forms/record_form.h"
#include "presentation/ui_kit/full_page.h"

#include <QCoroTask>

class QLabel;
class QPushButton;

namespace hozonix {

class ChosenFileNameBox;
class DocumentFrame;
class EditCheckboxIsTrash;
class FileEditParameterView;
class GroupRow;

// One stored document: change its information records, move it into or out of the trash, change
// its group, replace its file (the earlier files stay), download it, and store it all at once.
class FileEditAreaView : public FullPage
{
    Q_OBJECT
public:
    explicit FileEditAreaView(qint64 electricFileId, QWidget *parent = nullptr);

    QCoro::Task<void> load();
    QCoro::Task<void> dropFiles(QStringList paths);
    void toggleReplacing();
    QCoro::Task<void> download();
    QCoro::Task<void> _update();
    bool isReplacing() const { return m_replacing; }
    // The record being edited, which lives as long as the screen.
    EditForm &form() { return m_form; }

private:
    QCoro::Task<void> openPage(FullPage *page);
    void redraw();
    void showViewer();
    QString currentStoredPath() const;
    qint64 currentFileType() const;

    EditForm m_form;
    qint64 m_electricFileId;
    bool m_loaded = false;
    bool m_loadedTrash = false;
    bool m_replacing = false;
    bool m_busy = false;
    qint64 m_shownFileType = 0;
    QString m_shownPath;
    DocumentFrame *m_viewer;
    GroupRow *m_group;
    ChosenFileNameBox *m_fileName = nullptr;
    EditCheckboxIsTrash *m_trashBox = nullptr;
    QLabel *m_idLabel;
    QPushButton *m_replace;
    FileEditParameterView *m_tabs;
};

} // namespace hozonix
