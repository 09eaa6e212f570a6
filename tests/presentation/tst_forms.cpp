/*
 * Checks the records behind the registration, edit and search screens without making a widget:
 * what a new form holds, how tabs are added and removed, and what clearing restores. A test that
 * changes something does so through the references the form hands out, then reads the result back
 * from the same form. A spy on FormSignals::replaced separates quiet in-place changes from those
 * the form announces.
 */
#include "presentation/forms/record_form.h"
#include "presentation/forms/search_form.h"

#include <QSignalSpy>
#include <QTest>

using namespace hozonix;
using namespace Qt::StringLiterals;

namespace {

// The archives reduced to their tab numbers, so one comparison checks count, order and numbering.
// Each archive must have its number set, as it is dereferenced unchecked.
QList<qint64> numbersOf(const QList<Archive> &archives)
{
    QList<qint64> numbers;
    for (const Archive &archive : archives)
        numbers << archive.archivesNo->value();
    return numbers;
}

} // namespace

// The working records the screens bind their widgets to.
class TestForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void registrationRecordStartsWithOneEmptyTab()
    {
        const RegistrationForm form;
        const FileInformationCreate &record = form.record();
        QVERIFY(!record.isEditing);
        QCOMPARE(record.electricFile.groupId, GroupId(0));
        QCOMPARE(record.electricFile.isTrash, ElectricFileIsTrash(0));
        QVERIFY(!record.electricFile.archiveFilename && !record.physicalFile.originalFilename);
        QCOMPARE(numbersOf(record.archives), QList<qint64>({1}));
        QCOMPARE(record.archives.first().documentTypeId, DocumentTypeId(0));
        QVERIFY(!record.archives.first().archivesSupliersName);
    }

    void editRecordStartsEmpty()
    {
        const EditForm form;
        const FileInformationUpdate &record = form.record();
        // The group is unset here, whereas a new registration starts with GroupId(0).
        QVERIFY(!record.isEditing && !record.electricFile.groupId && !record.replacementFile);
        QCOMPARE(numbersOf(record.archives), QList<qint64>({1}));
    }

    // Tab operations change the record in place without a word; replacing or clearing it says so.
    void tabsAreAddedAndRemovedInPlace()
    {
        EditForm form;
        // Attached before the first change, so the later count of 0 covers the additions, the edit
        // and the removal.
        QSignalSpy replaced(&form, &FormSignals::replaced);
        form.addArchive(ArchivesNo(2));
        form.addArchive(ArchivesNo(3));
        // archive() takes the tab number, counted from 1, not the list index.
        form.archive(2).archivesSupliersName = ArchivesSuppliersName(u"山田商事"_s);
        QCOMPARE(numbersOf(form.record().archives), QList<qint64>({1, 2, 3}));

        const Archive removed = form.removeLast();
        QCOMPARE(removed.archivesNo, ArchivesNo(3));
        QCOMPARE(numbersOf(form.record().archives), QList<qint64>({1, 2}));
        QCOMPARE(form.archive(2).archivesSupliersName->value(), u"山田商事"_s);
        QCOMPARE(replaced.count(), 0);

        form.record().isEditing = true;
        form.clear();
        QCOMPARE(replaced.count(), 1);
        QVERIFY(!form.record().isEditing);
        QCOMPARE(numbersOf(form.record().archives), QList<qint64>({1}));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, form.archive(2));
        // This takes the one tab left and succeeds; only removing from an empty list throws.
        form.removeLast();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, form.removeLast());
    }

    void searchConditionsClearToNotInTrash()
    {
        SearchForm form;
        form.parameter().suppliersName = ArchivesSuppliersName(u"山田"_s);
        form.parameter().isTrash = ElectricFileIsTrash(1);
        QSignalSpy replaced(&form, &FormSignals::replaced);
        form.clear();
        QCOMPARE(replaced.count(), 1);
        QVERIFY(!form.parameter().suppliersName && !form.parameter().moneyFrom && !form.parameter().groupName);
        // Trash is reset to a set 0, while the other conditions become unset.
        QCOMPARE(form.parameter().isTrash, ElectricFileIsTrash(0));
    }
};

QTEST_GUILESS_MAIN(TestForms)
#include "tst_forms.moc"
