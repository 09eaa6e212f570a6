/*
 * Checks the state holders behind the registration, edit and search screens, and the group list.
 * The records are reached through provider functions and outlive a single test, so each test
 * begins from cleared ones. Changes made through a holder's references are compared with the
 * record read back, and a QSignalSpy counts stateChanged to tell silent edits from announced
 * replacements.
 */
#include "domain/providers/file_information_lists.h"
#include "domain/providers/group_list.h"
#include "domain/providers/new_search_parameter_function.h"

#include <QSignalSpy>
#include <QTest>

using namespace hozonix;
using namespace Qt::StringLiterals;

namespace {

// Reduces tabs to their numbers so that order and count are compared at once. It dereferences
// archivesNo unchecked, so every archive passed in must have a number.
QList<qint64> numbersOf(const QList<Archive> &archives)
{
    QList<qint64> numbers;
    for (const Archive &archive : archives)
        numbers << archive.archivesNo->value();
    return numbers;
}

Group group(qint64 id, const QString &name)
{
    Group g;
    g.id = GroupId(id);
    g.name = GroupName(name);
    return g;
}

} // namespace

class TestScreenState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before every test function, so tabs or flags left by one test can't reach
    // the next. The search parameters aren't reset here; their own test clears them.
    void init()
    {
        fileInformationCreateProvider().clear();
        fileInformationUpdateProvider().clear();
    }

    void registrationRecordStartsWithOneEmptyTab()
    {
        const FileInformationCreate &record = fileInformationCreateProvider().state().first();
        QCOMPARE(fileInformationCreateProvider().state().size(), 1);
        QVERIFY(!record.isEditing);
        // The group is set to 0 here, while the edit record below starts with no group at all.
        QCOMPARE(record.electricFile.groupId, GroupId(0));
        QCOMPARE(record.electricFile.isTrash, ElectricFileIsTrash(0));
        QVERIFY(!record.electricFile.archiveFilename && !record.physicalFile.originalFilename);
        QCOMPARE(numbersOf(record.archives), QList<qint64>({1}));
        QCOMPARE(record.archives.first().documentTypeId, DocumentTypeId(0));
        QVERIFY(!record.archives.first().archivesSupliersName);
    }

    void editRecordStartsEmpty()
    {
        const FileInformationUpdate &record = fileInformationUpdateProvider().state().first();
        QVERIFY(!record.isEditing && !record.electricFile.groupId && !record.replacementFile);
        QCOMPARE(numbersOf(record.archives), QList<qint64>({1}));
    }

    // Tab operations change the record in place without notifying; clear replaces and notifies.
    void tabsAreAddedAndRemovedInPlace()
    {
        auto &holder = fileInformationUpdateProvider();
        QSignalSpy notified(&holder, &StateHolder::stateChanged);
        holder.addArchive(ArchivesNo(2));
        holder.addArchive(ArchivesNo(3));
        // getArchive gives access to the stored tab itself: the name written here is read back
        // after the removal of tab 3.
        holder.getArchive(2).archivesSupliersName = ArchivesSuppliersName(u"山田商事"_s);
        QCOMPARE(numbersOf(holder.record().archives), QList<qint64>({1, 2, 3}));

        const Archive removed = holder.removeLast();
        QCOMPARE(removed.archivesNo, ArchivesNo(3));
        QCOMPARE(numbersOf(holder.record().archives), QList<qint64>({1, 2}));
        QCOMPARE(holder.getArchive(2).archivesSupliersName->value(), u"山田商事"_s);
        // Two additions, a write and a removal have happened since the spy was attached, and none
        // of them emitted the signal.
        QCOMPARE(notified.count(), 0);

        // Set so that clear has something to undo besides the second tab.
        holder.record().isEditing = true;
        holder.clear();
        QCOMPARE(notified.count(), 1);
        QVERIFY(!holder.record().isEditing);
        QCOMPARE(numbersOf(holder.record().archives), QList<qint64>({1}));
    }

    void failingLookups()
    {
        // After init the record holds tab 1 alone, so asking for tab 2 throws instead of creating
        // it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, fileInformationCreateProvider().getArchive(2));
        GroupList groups;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, groups.getName(1));
        QSignalSpy notified(&groups, &StateHolder::stateChanged);
        // The ids 1 and 4 leave a gap: finding 4 in a list of two shows that the lookup goes by id
        // and not by position, and 2 must throw.
        groups.setState({group(1, u"決算"_s), group(4, u"取引先Ａ"_s)});
        QCOMPARE(notified.count(), 1);
        QCOMPARE(groups.getName(4), u"取引先Ａ"_s);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, groups.getName(2));
    }

    void searchConditionsClearToNotInTrash()
    {
        auto &holder = newSearchParameterProvider();
        holder.parameter().suppliersName = ArchivesSuppliersName(u"山田"_s);
        holder.parameter().isTrash = ElectricFileIsTrash(1);
        // The spy is attached after the two writes, so the single signal counted belongs to clear.
        QSignalSpy notified(&holder, &StateHolder::stateChanged);
        holder.clear();
        QCOMPARE(notified.count(), 1);
        QCOMPARE(holder.state().size(), 1);
        QVERIFY(!holder.parameter().suppliersName && !holder.parameter().moneyFrom && !holder.parameter().groupName);
        QCOMPARE(holder.parameter().isTrash, ElectricFileIsTrash(0));
    }
};

QTEST_GUILESS_MAIN(TestScreenState)
#include "tst_screen_state.moc"
