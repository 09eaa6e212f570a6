#pragma once

#include "domain/entities/archive.h"
#include "state_holder.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"

#include <QList>

namespace hozonix {

// The holder of a registration or edit record: a list of exactly one record whose information
// records the tabs add, remove and fill in place.
template<typename Record>
class ArchiveListHolder : public StateHolder
{
public:
    const QList<Record> &state() const { return m_state; }
    Record &record() { return m_state.first(); }
    void setState(QList<Record> state)
    {
        m_state = std::move(state);
        notify();
    }

    // The first information record carrying the number; a number none carries is an error.
    Archive &getArchive(qint64 number)
    {
        for (Archive &archive : record().archives) {
            if (archive.archivesNo && archive.archivesNo->value() == number)
                return archive;
        }
        throw runtimeError(QStringLiteral("文書%1の情報がありません。").arg(number));
    }

    void addArchive(const ArchivesNo &number)
    {
        QList<Archive> archives = record().archives;
        archives.append(Archive::numbered(number.value()));
        record().archives = std::move(archives);
    }

    Archive removeLast()
    {
        if (record().archives.isEmpty())
            throw runtimeError(QStringLiteral("削除できる文書情報がありません。"));
        return record().archives.takeLast();
    }

    void clear()
    {
        qCDebug(lcService).noquote() << m_name % QStringLiteral(" clear start.");
        setState({Record::startingForm()});
        qCDebug(lcService).noquote() << m_name % QStringLiteral(" clear end.");
    }

protected:
    explicit ArchiveListHolder(QString name)
        : m_name(std::move(name))
        , m_state({Record::startingForm()})
    {
    }

private:
    QString m_name;
    QList<Record> m_state;
};

} // namespace hozonix
