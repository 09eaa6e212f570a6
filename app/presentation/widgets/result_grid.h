#pragma once

#include "domain/entities/search_records.h"

#include <QAbstractTableModel>
#include <QTableView>

namespace hozonix {

// One column of the document grids of the newest list and the search.
struct MainViewDataGridConfig
{
    QString key;
    QString header;
    int width = 0; // design units; the columns share the grid's width in these proportions
    bool shown = true;
};

// The 13 columns of the newest list; the search uses the same with its own remarks width.
QList<MainViewDataGridConfig> mainViewDataGridConfigList(int remarksWidth = 120);

// The rows of a document grid: one per information record.
class MainViewDataSource : public QAbstractTableModel
{
    Q_OBJECT
public:
    MainViewDataSource(QList<MainViewResultDomain> rows, QList<MainViewDataGridConfig> columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QList<MainViewDataGridConfig> &columns() const { return m_columns; }
    qint64 electricFileIdAt(int row) const;
    int columnOf(const QString &key) const;

private:
    QString cellText(const MainViewResultDomain &row, const QString &key) const;

    QList<MainViewResultDomain> m_rows;
    QList<MainViewDataGridConfig> m_columns;
};

// The grid: light blue header, rows 55 high, lines between rows, whole rows selected, no sorting
// or editing, hidden columns taking no room. A click on the "編　集" cell or a double click on any
// cell asks to open that row's document.
class ResultGrid : public QTableView
{
    Q_OBJECT
public:
    explicit ResultGrid(QWidget *parent = nullptr);
    void setDataSource(MainViewDataSource *source);

Q_SIGNALS:
    void openRequested(qint64 electricFileId);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void spreadColumns();

    MainViewDataSource *m_source = nullptr;
};

} // namespace hozonix
