#pragma once

#include "domain/entities/physical_file.h"
#include "presentation/ui_kit/full_page.h"

#include <QCoroTask>

class QListWidget;

namespace hozonix {

class DocumentFrame;

// "差替履歴": every file a document has held, newest first; the selected one is shown and any of
// them can be downloaded. Below, "訂正・削除履歴": every change of the document, newest first.
// Reads once when it opens and changes nothing.
class FileHistoryView : public FullPage
{
    Q_OBJECT
public:
    explicit FileHistoryView(qint64 electricFileId, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QListWidget *changes() const { return m_changes; }
    int selectedIndex() const { return m_selectedIndex; }
    QCoro::Task<void> load();
    void select(int index);

private:
    // Started by an entry's download button, through UserAction, which shows a failed copy.
    QCoro::Task<void> download(int index);
    QWidget *entryFor(int index);
    void sizeEntries();

    qint64 m_electricFileId;
    QList<PhysicalFile> m_files;
    QString m_dataRoot;
    int m_selectedIndex = -1;
    DocumentFrame *m_viewer;
    QListWidget *m_list;
    QListWidget *m_changes;
};

} // namespace hozonix
