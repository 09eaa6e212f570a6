/*
 * Lists and edits the groups and moves documents in and out of them. Plain reads and single-row
 * writes go straight to the main database, while a change to the group a document belongs to runs
 * in a transaction that also appends a history entry, so the two are committed together. The lists
 * of documents, by group or without one, are put together by toGroupFiles, and getGroupManagement
 * builds on getGroups and getFileListWithGroup.
 */
#include "file_data_service.h"

#include "infrastructure/database/tables/document_history_content.h"
#include "utilities/crash_point.h"
#include "utilities/logged_call.h"
#include "utilities/logging.h"

using namespace Qt::StringLiterals;

namespace hozonix {

QList<Group> FileDataService::getGroups()
{
    return loggedCall(lcService(), "FileDataService", "getGroups", [&] {
        QList<Group> groups;
        for (const Groups &row : m_hozonixDatabase.groups.selectAll(mainDatabase()))
            groups.append(row.toDomain());
        return groups;
    });
}

void FileDataService::registGroups(const GroupCreateCommand &command)
{
    loggedCall(lcService(), "FileDataService", "registGroups",
               [&] { m_hozonixDatabase.groups.insert(mainDatabase(), {command.name.value()}); });
}

void FileDataService::updateGroups(const GroupUpdateCommand &command)
{
    loggedCall(lcService(), "FileDataService", "updateGroups",
               [&] { m_hozonixDatabase.groups.update(mainDatabase(), {command.id.value(), command.name.value()}); });
}

// Deleting a group never deletes a document: its documents end up in no group.
void FileDataService::deleteGroupId(qint64 groupId)
{
    loggedCall(lcService(), "FileDataService", "deleteGroupId", [&] {
        DbTransaction transaction(*m_hozonixDatabase.database());
        // The clearing call hands back the documents it took out of the group, and each gets its
        // own history entry. With documents 11 and 12 in group 5, two entries go from 5 to 0, 0
        // standing for no group, and then the row of group 5 is deleted.
        for (const ElectricFiles &document :
             m_hozonixDatabase.electricFiles.transUpdateGroupIdClearByGroupId(transaction, groupId))
            m_hozonixDatabase.history.transAppend(transaction, document.id.value(), history_kind::group,
                                                  history_content::valueChange(u"group_id"_s, groupId, 0));
        m_hozonixDatabase.groups.transDelete(transaction, groupId);
        crashPoint("group-deletion-rows-written");
        transaction.commit();
    });
}

void FileDataService::updateElectricFileGroupId(qint64 electricFileId, qint64 groupId)
{
    loggedCall(lcService(), "FileDataService", "updateElectricFileGroupId", [&] {
        DbTransaction transaction(*m_hozonixDatabase.database());
        // Read inside the transaction and before the write, because the history entry needs the
        // old group.
        const qint64 before = m_hozonixDatabase.electricFiles.transSelect(transaction, electricFileId).groupId;
        // Choosing the group the document already has writes no row and no history entry.
        if (before == groupId)
            return;
        m_hozonixDatabase.electricFiles.transUpdateGroupId(transaction, electricFileId, groupId);
        m_hozonixDatabase.history.transAppend(transaction, electricFileId, history_kind::group,
                                              history_content::valueChange(u"group_id"_s, before, groupId));
        transaction.commit();
    });
}

QList<GroupManagement> FileDataService::getGroupManagement()
{
    return loggedCall(lcService(), "FileDataService", "getGroupManagement", [&] {
        QList<GroupManagement> management;
        // Documents in no group do not appear here; getFileListWithoutGroup lists those.
        for (const Group &group : getGroups())
            management.append({group, getFileListWithGroup(group.id->value())});
        return management;
    });
}

QList<GroupFile> FileDataService::getFileListWithGroup(qint64 groupId)
{
    return toGroupFiles(m_hozonixDatabase.electricFiles.selectByGroupId(mainDatabase(), groupId));
}

QList<GroupFile> FileDataService::getFileListWithoutGroup()
{
    return toGroupFiles(m_hozonixDatabase.electricFiles.selectWithoutGroup(mainDatabase()));
}

// Each document with its information record number 1.
QList<GroupFile> FileDataService::toGroupFiles(const QList<ElectricFiles> &documents)
{
    QList<GroupFile> files;
    // Keeps the order of the documents and runs one more query for each of them.
    for (const ElectricFiles &document : documents)
        files.append({document.toDomain(),
                      m_hozonixDatabase.archives.selectOneRecord(mainDatabase(), document.id.value()).toDomain()});
    return files;
}

} // namespace hozonix
