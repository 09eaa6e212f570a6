/*
 * Holds the fixed document types and answers lookups by code with linear searches over them. The
 * list is filled once in the constructor, and the shared instance is created when first asked for.
 */
#include "document_types_list.h"

#include "code_list.h"

#include <algorithm>

namespace hozonix {

QList<CodeTypes> DocumentTypesList::documentTypesList()
{
    // Codes are not positions: 99 stands sixth, so entries must be found by code, not by index.
    return makeCodeList({
        {0, u"－", u"－", 1},
        {1, u"請求書", u"請求書", 2},
        {2, u"領収書", u"領収書", 3},
        {3, u"契約書", u"契約書", 4},
        {4, u"注文書", u"注文書", 5},
        {99, u"その他", u"その他", 6},
    });
}

DocumentTypesList::DocumentTypesList()
    : m_state(documentTypesList())
{
}

QList<DropdownMenuItem> DocumentTypesList::getDropdownMenuItems() const
{
    QList<DropdownMenuItem> items;
    for (const CodeTypes &type : m_state)
        items.append({type.id, type.abbreviation});
    return items;
}

QString DocumentTypesList::getNameById(qint64 id) const
{
    for (const CodeTypes &type : m_state) {
        if (type.id == id)
            return type.name;
    }
    // Relies on the list never being empty. Code 5, for example, gives "－"; contains() tells such
    // a code from a real 0.
    return m_state.first().name;
}

bool DocumentTypesList::contains(qint64 id) const
{
    return std::any_of(m_state.cbegin(), m_state.cend(), [id](const CodeTypes &type) { return type.id == id; });
}

DocumentTypesList &documentTypesListProvider()
{
    static DocumentTypesList list;
    return list;
}

} // namespace hozonix
