#pragma once

#include "domain/entities/code_types.h"

#include <QList>

namespace hozonix {

struct DropdownMenuItem
{
    qint64 value = 0;
    QString label;
};

// The document types an information record can carry: one fixed list for the whole program.
class DocumentTypesList
{
public:
    static QList<CodeTypes> documentTypesList();

    DocumentTypesList();
    const QList<CodeTypes> &state() const { return m_state; }

    // One item per type in list order: the code as value, the abbreviation as label.
    QList<DropdownMenuItem> getDropdownMenuItems() const;
    // The name of the first type with this code; an unknown code gives the first type's name.
    QString getNameById(qint64 id) const;
    bool contains(qint64 id) const;

private:
    QList<CodeTypes> m_state;
};

DocumentTypesList &documentTypesListProvider();

} // namespace hozonix
