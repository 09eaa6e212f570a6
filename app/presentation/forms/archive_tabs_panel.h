#pragma once

#include "archive_fields.h"
#include "registration_notice.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/action_button.h"
#include "supplier_select_dialog.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QVBoxLayout>

namespace hozonix {

// The numbered tabs "文書1" to "文書5" of a document's information records, one tab per record,
// with the fields of the tab on display below. Fields is the family (Add or Edit) of Part fields;
// the concrete panels decide when the fields are enabled and what choosing a supplier checks.
// The panel redraws whenever its holder's state is replaced.
template<typename Holder, typename Fields>
class ArchiveTabsPanel : public QWidget
{
public:
    static constexpr int maximumTabs = 5;

    int rememberedIndex() const { return m_rememberedIndex; }
    QTabBar *tabBar() const { return m_tabBar; }

    void redraw()
    {
        _initialTab();
        showTab(m_rememberedIndex);
    }

    void _addTab()
    {
        const qsizetype count = m_holder.record().archives.size();
        if (count >= maximumTabs)
            return;
        m_holder.addArchive(ArchivesNo(count + 1));
        m_rememberedIndex = int(count);
        redraw();
    }

    void _removeTab()
    {
        const qsizetype count = m_holder.record().archives.size();
        if (count <= 1)
            return;
        m_holder.removeLast();
        m_rememberedIndex = int(count - 2);
        redraw();
    }

protected:
    ArchiveTabsPanel(Holder &holder, QWidget *heading, QWidget *parent)
        : QWidget(parent)
        , m_holder(holder)
        , m_tabBar(new QTabBar(this))
        , m_content(new QVBoxLayout)
    {
        m_addButton = new ActionButton(QStringLiteral("文書タブを追加"), [this] { _addTab(); }, 200, 50, this);
        m_addButton->setObjectName(QStringLiteral("addTabButton"));
        auto *headingRow = new QHBoxLayout;
        headingRow->addWidget(heading);
        headingRow->addStretch();
        headingRow->addWidget(m_addButton);

        m_tabBar->setObjectName(QStringLiteral("archiveTabs"));
        m_tabBar->setExpanding(false);
        m_tabBar->setDrawBase(false);
        m_tabBar->setDocumentMode(true);
        scaled::setStyleSheet(m_tabBar, QStringLiteral("QTabBar::tab { color: #9e9e9e; padding: 8px 18px; font-size: 14px; }"
                                               " QTabBar::tab:selected { color: %1; border-bottom: 3px solid %1; }")
                                    .arg(palette::primary.name()));
        // Every way of moving the current tab (a click, the wheel, the arrow keys, Ctrl+Tab, a
        // redraw) ends here, so the highlighted tab and the fields shown are always the same record.
        // The fields write into their record as they change, so nothing typed is lost on a switch.
        QObject::connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
            UserAction::run(this, QStringLiteral("ArchiveTabsPanel.showTab"), [&] { showTab(index); });
        });

        auto *line = new QFrame(this);
        scaled::setFixedHeight(line, 2);
        line->setStyleSheet(QStringLiteral("background: %1;").arg(palette::primary.name()));

        auto *layout = new QVBoxLayout(this);
        scaled::setContentsMargins(layout, 12, 8, 12, 8);
        layout->addLayout(headingRow);
        layout->addWidget(m_tabBar);
        layout->addWidget(line);
        layout->addLayout(m_content, 1);
        QObject::connect(&holder, &StateHolder::stateChanged, this, [this] { redraw(); });
    }

    Holder &holder() { return m_holder; }

    void keyPressEvent(QKeyEvent *event) override
    {
        const int count = m_tabBar->count();
        if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier && count > 0)
            m_tabBar->setCurrentIndex((m_tabBar->currentIndex() + 1) % count);
        else if (event->key() == Qt::Key_Backtab && event->modifiers().testFlag(Qt::ControlModifier) && count > 0)
            m_tabBar->setCurrentIndex((m_tabBar->currentIndex() + count - 1) % count);
        else
            QWidget::keyPressEvent(event);
    }
    // Whether the fields, "取引先の選択" and "文書タブを追加" take input.
    virtual bool isInputEnabled() = 0;
    // Runs what must come before the supplier dialog (the registration panel's version check).
    virtual QCoro::Task<void> beforeSupplierChoice() = 0;

private:
    void _initialTab()
    {
        const int count = int(m_holder.record().archives.size());
        if (m_rememberedIndex != count - 1)
            m_rememberedIndex = 0;
        const QSignalBlocker quiet(m_tabBar);
        while (m_tabBar->count() > 0)
            m_tabBar->removeTab(0);
        for (int i = 1; i <= count; ++i)
            m_tabBar->addTab(QStringLiteral("文書") + QString::number(i));
        m_tabBar->setCurrentIndex(m_rememberedIndex);
    }

    // Choosing a tab by hand shows it without changing the remembered index. The fields shown
    // before go later: the key or press that led here may still be on its way through them.
    void showTab(int index)
    {
        if (index < 0 || index >= m_holder.record().archives.size())
            return;
        if (m_shown) {
            m_shown->hide();
            m_shown->setParent(nullptr);
            m_shown->deleteLater();
        }
        const bool enabled = isInputEnabled();
        m_addButton->setEnabled(enabled);
        m_shown = _inputItem(index + 1, enabled);
        m_content->addWidget(m_shown);
    }

    QWidget *_inputItem(qint64 number, bool enabled)
    {
        auto *tab = new QWidget(this);
        tab->setObjectName(QStringLiteral("archiveTab"));
        auto *layout = new QVBoxLayout(tab);
        scaled::setContentsMargins(layout, 4, 10, 4, 4);
        scaled::setSpacing(layout, 6);

        auto *firstRow = new QHBoxLayout;
        firstRow->addWidget(new typename Fields::ItemName(number, enabled, m_holder, tab), 1);
        if (number == m_holder.record().archives.size() && number > 1) {
            auto *remove = new ActionButton(QStringLiteral("タブの削除"), [this] { _removeTab(); }, 120, 50, tab);
            remove->setObjectName(QStringLiteral("removeTabButton"));
            firstRow->addWidget(remove, 0, Qt::AlignBottom);
        }
        layout->addLayout(firstRow);

        auto *supplierRow = new QHBoxLayout;
        auto *supplier = new typename Fields::SupliersName(number, enabled, m_holder, tab);
        supplierRow->addWidget(supplier, 1);
        auto *choose = new ActionButton(
            QStringLiteral("取引先の選択"),
            enabled ? UserAction::starter(this, QStringLiteral("ArchiveTabsPanel.chooseSupplier"),
                                          [this, number] { return chooseSupplier(number); })
                    : nullptr,
            200, 50, tab);
        choose->setObjectName(QStringLiteral("chooseSupplierButton"));
        supplierRow->addWidget(choose, 0, Qt::AlignBottom);
        layout->addLayout(supplierRow);

        auto *tradingDate = new typename Fields::TradingDate(number, enabled, m_holder, tab);
        layout->addWidget(tradingDate);
        layout->addWidget(new typename Fields::Money(number, enabled, m_holder, tab));
        layout->addWidget(new typename Fields::DenpyoNo(number, enabled, m_holder, tab));
        auto *typeRow = new QHBoxLayout;
        typeRow->addWidget(new typename Fields::DocumentType(number, 200, enabled, m_holder, tab));
        typeRow->addWidget(new typename Fields::DocumentTypeAppendName(number, enabled, m_holder, tab), 1);
        layout->addLayout(typeRow);
        auto *remarks = new typename Fields::Remarks(number, enabled, m_holder, tab);
        layout->addWidget(remarks);
        auto *notice = new RegistrationNotice([this, number] { return noticeInputs(number); },
            enabled ? RegistrationNotice::TakeName([this, number](const QString &name) { takeSupplier(number, name); })
                    : RegistrationNotice::TakeName(),
            tab);
        layout->addWidget(notice);
        for (QLineEdit *entry : { supplier->entry(), tradingDate->entry(), remarks->entry() })
            QObject::connect(entry, &QLineEdit::textChanged, notice, &RegistrationNotice::recheck);
        layout->addStretch();
        return tab;
    }

    RegistrationNotice::Inputs noticeInputs(qint64 number)
    {
        if (number > m_holder.record().archives.size())
            return {};
        const Archive &archive = m_holder.getArchive(number);
        RegistrationNotice::Inputs inputs;
        inputs.remarks = archive.archivesRemarks ? archive.archivesRemarks->value() : QString();
        if (archive.archivesTradingDate)
            inputs.tradingDate = archive.archivesTradingDate->value().date();
        inputs.supplierEmpty = !archive.archivesSupliersName || archive.archivesSupliersName->value().trimmed().isEmpty();
        if constexpr (requires { m_holder.record().unsuggestedRegistrationNumber; }) {
            if (number == 1)
                inputs.unsuggestedNumber = m_holder.record().unsuggestedRegistrationNumber;
        }
        return inputs;
    }

    void takeSupplier(qint64 number, const QString &name)
    {
        if (number > m_holder.record().archives.size())
            return;
        m_holder.getArchive(number).archivesSupliersName = ArchivesSuppliersName(name.left(100));
        forgetReadValue(m_holder, number, QStringLiteral("supliersName"));
        redraw();
    }

    QCoro::Task<void> chooseSupplier(qint64 number)
    {
        QPointer<QWidget> self(this);
        auto checking = beforeSupplierChoice();
        co_await std::move(checking);
        if (!self)
            co_return;
        auto choosing = SupplierSelectDialog::show(this);
        const std::optional<QString> name = co_await std::move(choosing);
        if (self && name)
            takeSupplier(number, *name);
    }

    Holder &m_holder;
    QTabBar *m_tabBar;
    QVBoxLayout *m_content;
    ActionButton *m_addButton = nullptr;
    QPointer<QWidget> m_shown;
    int m_rememberedIndex = 0;
};

} // namespace hozonix
