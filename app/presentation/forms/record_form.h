#pragma once

#include "domain/entities/file_information.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"

#include <QObject>

namespace hozonix {

// What every screen's form says to its widgets; a class template cannot declare signals itself.
class FormSignals : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // The record was replaced as a whole (another file chosen, a suggestion taken, the form
    // cleared): the widgets bound to it show it again. A change inside it says nothing.
    void replaced();

protected:
    using QObject::QObject;
};

// The working record of the registration or the edit screen: one document with its information
// records, which the tabs add, remove and fill in place. The screen makes it when it opens and
// drops it when it closes; its widgets are bound to it once.
template<typename Record>
class RecordForm : public FormSignals
{
public:
    explicit RecordForm(QString name, QObject *parent = nullptr)
        : FormSignals(parent)
        , m_name(std::move(name))
        , m_record(Record::startingForm())
    {
    }

    Record &record() { return m_record; }
    const Record &record() const { return m_record; }
    void replace(Record record)
    {
        m_record = std::move(record);
        Q_EMIT replaced();
    }

    // The first information record carrying the number; a number none carries is an error.
    Archive &archive(qint64 number)
    {
        for (Archive &archive : m_record.archives) {
            if (archive.archivesNo && archive.archivesNo->value() == number)
                return archive;
        }
        throw runtimeError(QStringLiteral("文書%1の情報がありません。").arg(number));
    }

    void addArchive(const ArchivesNo &number) { m_record.archives.append(Archive::numbered(number.value())); }

    Archive removeLast()
    {
        if (m_record.archives.isEmpty())
            throw runtimeError(QStringLiteral("削除できる文書情報がありません。"));
        return m_record.archives.takeLast();
    }

    void clear()
    {
        qCDebug(lcService).noquote() << m_name % QStringLiteral(" clear start.");
        replace(Record::startingForm());
        qCDebug(lcService).noquote() << m_name % QStringLiteral(" clear end.");
    }

private:
    QString m_name;
    Record m_record;
};

// The registration screen's record, with what was read from the file.
class RegistrationForm : public RecordForm<FileInformationCreate>
{
public:
    explicit RegistrationForm(QObject *parent = nullptr)
        : RecordForm(QStringLiteral("FileInformationCreateList"), parent)
    {
    }
};

// The edit screen's record of one stored document.
class EditForm : public RecordForm<FileInformationUpdate>
{
public:
    explicit EditForm(QObject *parent = nullptr)
        : RecordForm(QStringLiteral("FileInformationUpdateList"), parent)
    {
    }
};

} // namespace hozonix
