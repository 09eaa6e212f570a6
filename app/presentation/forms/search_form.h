#pragma once

#include "domain/entities/search_records.h"
#include "record_form.h"

namespace hozonix {

// The conditions of the search page. The main window keeps them for as long as it is open, so
// that leaving the search page and coming back shows the last conditions; the fields of each visit
// are bound to them.
class SearchForm : public FormSignals
{
public:
    using FormSignals::FormSignals;

    NewSearchParameter &parameter() { return m_parameter; }
    const NewSearchParameter &parameter() const { return m_parameter; }
    // Every condition absent, the trash flag 0.
    void clear()
    {
        m_parameter = NewSearchParameter();
        Q_EMIT replaced();
    }

private:
    NewSearchParameter m_parameter;
};

} // namespace hozonix
