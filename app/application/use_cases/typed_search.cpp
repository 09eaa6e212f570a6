#include "typed_search.h"

#include "application/services/reading/document_text.h"
#include "utilities/utility_string_convert.h"

namespace hozonix {

namespace {
template<typename Value>
std::optional<Value> converted(const std::optional<Value> &text)
{
    if (!text)
        return std::nullopt;
    return Value(UtilityStringConvert::convertText(text->value()));
}
} // namespace

NewSearchParameter typedSearch(NewSearchParameter conditions)
{
    conditions.suppliersName = converted(conditions.suppliersName);
    conditions.itemName = converted(conditions.itemName);
    conditions.groupName = converted(conditions.groupName);
    conditions.remarks = converted(conditions.remarks);
    if (conditions.contentText)
        conditions.contentText = DocumentContentText(document_text::normalized(conditions.contentText->value()));
    return conditions;
}

} // namespace hozonix
