/*
 * Converts the text conditions of a search on a by-value copy, leaving dates, amounts and flags as
 * given.
 */
#include "typed_search.h"

#include "application/services/reading/document_text.h"
#include "document_records.h"

namespace hozonix {

NewSearchParameter typedSearch(NewSearchParameter conditions)
{
    conditions.suppliersName = fullWidth(conditions.suppliersName);
    conditions.itemName = fullWidth(conditions.itemName);
    conditions.groupName = fullWidth(conditions.groupName);
    conditions.remarks = fullWidth(conditions.remarks);
    // An absent text has no value to read, so it stays absent.
    if (conditions.contentText)
        conditions.contentText = DocumentContentText(document_text::normalized(conditions.contentText->value()));
    return conditions;
}

} // namespace hozonix
