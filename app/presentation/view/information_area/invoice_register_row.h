#pragma once

#include <QCoroTask>
#include <QWidget>

#include <atomic>
#include <memory>

class QLabel;

namespace hozonix {

// "公表データ" on the information screen: how current the held copy of the tax agency's register
// is, and "公表データの取り込み" to bring downloaded files into it.
class InvoiceRegisterRow : public QWidget
{
    Q_OBJECT
public:
    explicit InvoiceRegisterRow(QWidget *parent = nullptr);
    ~InvoiceRegisterRow() override;

private:
    QCoro::Task<void> importFiles();
    QCoro::Task<void> refresh();

    QLabel *m_state;
    // Set when the user cancels or the screen goes: the import stops at its next piece.
    std::shared_ptr<std::atomic_bool> m_cancel;
};

} // namespace hozonix
