/*
 * Keeps a tab bar and one set of field widgets in step with a form's list of records. The
 * remembered index, counted from 0, is where redraw() returns to; the shown number, counted from
 * 1, is how the fields, the supplier choice and the notice find their record. Adding, removing,
 * taking a supplier name and a replaced record all end in redraw(), which rebuilds the tabs and
 * then binds the fields through showTab(); a tab picked by hand goes straight to showTab().
 * Records are looked up by number, so they must stay numbered 1 to n in list order.
 */
#pragma once

#include "archive_fields.h"
#include "record_form.h"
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
// with the fields below them. The fields are made once and bound to the record of the tab shown;
// choosing another tab, adding or removing one, or the form's record being replaced binds them
// again. The concrete panels decide when the fields take input and what choosing a supplier checks.
template<typename Form>
class ArchiveTabsPanel : public QWidget
{
    using Fields = ArchiveFields<Form>;

public:
    static constexpr int maximumTabs = 5;

    int rememberedIndex() const { return m_rememberedIndex; }
    QTabBar *tabBar() const { return m_tabBar; }

    // Shows the form's record again: its tabs, and the remembered one's fields.
    void redraw()
    {
        // The tabs come first, because _initialTab() may reset the remembered index that showTab()
        // is then given.
        _initialTab();
        showTab(m_rememberedIndex);
    }

    // Appends a record numbered one past the count and remembers its index, so redraw() opens it:
    // with 2 records the new one is number 3 at index 2. At maximumTabs the press does nothing.
    void _addTab()
    {
        const qsizetype count = m_form.record().archives.size();
        if (count >= maximumTabs)
            return;
        m_form.addArchive(ArchivesNo(count + 1));
        m_rememberedIndex = int(count);
        redraw();
    }

    void _removeTab()
    {
        const qsizetype count = m_form.record().archives.size();
        // The last remaining record is never removed, so the fields keep something to be bound to.
        if (count <= 1)
            return;
        m_form.removeLast();
        // The count was taken before the removal: from 3 records, index 1 is remembered, which is
        // the new last tab.
        m_rememberedIndex = int(count - 2);
        redraw();
    }

protected:
    // Builds and connects the widgets but binds no field; that waits for the first redraw(). It
    // cannot be called from here, since showTab() needs isInputEnabled(), which is pure virtual
    // until the derived class is constructed.
    ArchiveTabsPanel(Form &form, QWidget *heading, QWidget *parent)
        : QWidget(parent)
        , m_form(form)
        , m_tabBar(new QTabBar(this))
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
        layout->addWidget(makeFields(), 1);
        // The form emits this only when its whole record is exchanged, so the methods here that
        // change the record in place call redraw() themselves.
        QObject::connect(&form, &FormSignals::replaced, this, [this] { redraw(); });
    }

    Form &form() { return m_form; }

    // Ctrl+Tab goes to the next tab and Ctrl+Shift+Tab to the previous one, wrapping at the ends:
    // with 3 tabs, back from index 0 is (0 + 3 - 1) % 3 = 2. The backward case only tests for Ctrl
    // because Shift is held as well. A count of 0 is excluded because it would divide by zero.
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
    // Rebuilds the tabs from the record count. The remembered index survives only if it is the
    // last tab, as it is after an add or a remove; otherwise the first tab is chosen. With 3
    // records, 2 is kept and 1 becomes 0.
    void _initialTab()
    {
        const int count = int(m_form.record().archives.size());
        if (m_rememberedIndex != count - 1)
            m_rememberedIndex = 0;
        // Removing and adding tabs moves the current index, and each move would run showTab() on a
        // half-built bar. With the signals blocked, redraw() has to call showTab() afterwards.
        const QSignalBlocker quiet(m_tabBar);
        while (m_tabBar->count() > 0)
            m_tabBar->removeTab(0);
        for (int i = 1; i <= count; ++i)
            m_tabBar->addTab(QStringLiteral("文書") + QString::number(i));
        m_tabBar->setCurrentIndex(m_rememberedIndex);
    }

    // Choosing a tab by hand shows it without changing the remembered index.
    void showTab(int index)
    {
        // The tab bar reports -1 when it has no current tab, and a form without records gives a
        // count of 0; both leave the fields as they were.
        const qsizetype count = m_form.record().archives.size();
        if (index < 0 || index >= count)
            return;
        m_shownNumber = index + 1;
        const bool enabled = isInputEnabled();
        m_addButton->setEnabled(enabled);
        for (ArchiveField *field : std::as_const(m_fields))
            field->bind(m_shownNumber, enabled);
        m_chooseSupplier->setEnabled(enabled);
        // Removal takes the last record off the list, so the button is shown only on the last tab,
        // where the record shown is the one removed. With 3 records only "文書3" has it.
        m_removeTab->setVisible(m_shownNumber == count && count > 1);
        // Takes down the message about the record shown before and starts a new check for this
        // one.
        m_notice->restart();
    }

    // Makes a field and lists it in m_fields, through which showTab() binds it; a field made any
    // other way would stay unbound. Extra arguments go between the form and the parent, as the 200
    // for DocumentType does.
    template<typename Field, typename... Arguments>
    Field *addField(QWidget *tab, Arguments... arguments)
    {
        auto *field = new Field(m_form, arguments..., tab);
        m_fields.append(field);
        return field;
    }

    QWidget *makeFields()
    {
        auto *tab = new QWidget(this);
        tab->setObjectName(QStringLiteral("archiveTab"));
        auto *layout = new QVBoxLayout(tab);
        scaled::setContentsMargins(layout, 4, 10, 4, 4);
        scaled::setSpacing(layout, 6);

        auto *firstRow = new QHBoxLayout;
        firstRow->addWidget(addField<typename Fields::ItemName>(tab), 1);
        m_removeTab = new ActionButton(QStringLiteral("タブの削除"), [this] { _removeTab(); }, 120, 50, tab);
        m_removeTab->setObjectName(QStringLiteral("removeTabButton"));
        m_removeTab->hide();
        firstRow->addWidget(m_removeTab, 0, Qt::AlignBottom);
        layout->addLayout(firstRow);

        auto *supplierRow = new QHBoxLayout;
        auto *supplier = addField<typename Fields::SupliersName>(tab);
        supplierRow->addWidget(supplier, 1);
        // The shown number is read at the press and passed by value, so the chosen name goes to
        // that record even if another tab is shown by the time the dialog closes.
        m_chooseSupplier = new ActionButton(
            QStringLiteral("取引先の選択"),
            UserAction::starter(this, QStringLiteral("ArchiveTabsPanel.chooseSupplier"),
                                [this] { return chooseSupplier(m_shownNumber); }),
            200, 50, tab);
        m_chooseSupplier->setObjectName(QStringLiteral("chooseSupplierButton"));
        supplierRow->addWidget(m_chooseSupplier, 0, Qt::AlignBottom);
        layout->addLayout(supplierRow);

        auto *tradingDate = addField<typename Fields::TradingDate>(tab);
        layout->addWidget(tradingDate);
        layout->addWidget(addField<typename Fields::Money>(tab));
        layout->addWidget(addField<typename Fields::DenpyoNo>(tab));
        auto *typeRow = new QHBoxLayout;
        typeRow->addWidget(addField<typename Fields::DocumentType>(tab, 200));
        typeRow->addWidget(addField<typename Fields::DocumentTypeAppendName>(tab), 1);
        layout->addLayout(typeRow);
        auto *remarks = addField<typename Fields::Remarks>(tab);
        layout->addWidget(remarks);
        // Both callbacks read the shown number when they are called, so one notice serves
        // whichever record is shown.
        m_notice = new RegistrationNotice([this] { return noticeInputs(m_shownNumber); },
                                          [this](const QString &name) { takeSupplier(m_shownNumber, name); }, tab);
        layout->addWidget(m_notice);
        // These are the three values noticeInputs() takes from the information record, so an edit
        // to one of them calls for a new check.
        for (QLineEdit *entry : { supplier->entry(), tradingDate->entry(), remarks->entry() })
            QObject::connect(entry, &QLineEdit::textChanged, m_notice, &RegistrationNotice::recheck);
        layout->addStretch();
        return tab;
    }

    // Collects what the notice checks, from the record rather than the widgets. It runs after a
    // delay, when the form may hold fewer records than the shown number; the size test then
    // returns empty inputs where archive() would throw.
    RegistrationNotice::Inputs noticeInputs(qint64 number)
    {
        if (number > m_form.record().archives.size())
            return {};
        const Archive &archive = m_form.archive(number);
        RegistrationNotice::Inputs inputs;
        inputs.remarks = archive.archivesRemarks ? archive.archivesRemarks->value() : QString();
        if (archive.archivesTradingDate)
            inputs.tradingDate = archive.archivesTradingDate->value().date();
        inputs.supplierEmpty = !archive.archivesSupliersName || archive.archivesSupliersName->value().trimmed().isEmpty();
        inputs.editable = isInputEnabled();
        // Only some record types have this member, so the branch is compiled just for those, and
        // the value is passed on for the first record alone.
        if constexpr (requires { m_form.record().unsuggestedRegistrationNumber; }) {
            if (number == 1)
                inputs.unsuggestedNumber = m_form.record().unsuggestedRegistrationNumber;
        }
        return inputs;
    }

    // Writes the name, cut to 100 characters, into the numbered record. Both callers may come here
    // late, so the record's existence and the input state are tested again. The redraw() is what
    // makes the fields show the new value.
    void takeSupplier(qint64 number, const QString &name)
    {
        if (number > m_form.record().archives.size() || !isInputEnabled())
            return;
        m_form.archive(number).archivesSupliersName = ArchivesSuppliersName(name.left(100));
        forgetReadValue(m_form, number, QStringLiteral("supliersName"));
        redraw();
    }

    // The panel may be destroyed during either wait, so the guarded pointer is tested after each
    // one before a member is touched. A dialog that returns no name changes nothing.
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

    Form &m_form;
    QTabBar *m_tabBar;
    ActionButton *m_addButton = nullptr;
    ActionButton *m_removeTab = nullptr;
    ActionButton *m_chooseSupplier = nullptr;
    RegistrationNotice *m_notice = nullptr;
    QList<ArchiveField *> m_fields;
    // The number of the record the fields show.
    qint64 m_shownNumber = 1;
    // Counted from 0, unlike m_shownNumber, and left alone when a tab is picked by hand.
    int m_rememberedIndex = 0;
};

} // namespace hozonix
