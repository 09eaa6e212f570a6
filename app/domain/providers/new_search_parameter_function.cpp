/*
 * Keeps one shared set of search conditions in a one-element list, which parameter() relies on
 * being non-empty.
 */
#include "new_search_parameter_function.h"

namespace hozonix {

NewSearchParameterFunction::NewSearchParameterFunction()
    : m_state({NewSearchParameter()})
{
}

void NewSearchParameterFunction::clear()
{
    // Replaced before notifying, so listeners read the reset conditions.
    m_state = {NewSearchParameter()};
    notify();
}

NewSearchParameterFunction &newSearchParameterProvider()
{
    static NewSearchParameterFunction holder;
    return holder;
}

} // namespace hozonix
