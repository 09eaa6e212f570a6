#pragma once

#include <QCoroTask>
#include <QWidget>

#include <atomic>
#include <memory>

class QLabel;

namespace hozonix {

// "公表データ" on the settings page: how current the held copy of the tax agency's register
// is, "公表データの取り込み" to bring downloaded files into it, and "公開鍵" to choose the agency's
// OpenPGP key that its signature files are checked with.
class InvoiceRegisterRow : public QWidget
{
    Q_OBJECT
public:
    explicit InvoiceRegisterRow(QWidget *parent = nullptr);
    ~InvoiceRegisterRow() override;

private:
    QCoro::Task<void> importFiles();
    QCoro::Task<void> chooseKey();
    QCoro::Task<void> refresh();
    void showKey();

    QLabel *m_state;
    QLabel *m_key;
    // Set when the user cancels or the screen goes: the import stops at its next piece.
    std::shared_ptr<std::atomic_bool> m_cancel;
};

} // namespace hozonix
