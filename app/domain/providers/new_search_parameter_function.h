#pragma once

#include "domain/entities/search_records.h"
#include "state_holder.h"

#include <QList>

namespace hozonix {

// The search conditions, kept while the user leaves and re-enters the search page.
class NewSearchParameterFunction : public StateHolder
{
    Q_OBJECT
public:
    NewSearchParameterFunction();

    const QList<NewSearchParameter> &state() const { return m_state; }
    NewSearchParameter &parameter() { return m_state.first(); }
    // Every condition absent, the trash flag 0.
    void clear();

private:
    QList<NewSearchParameter> m_state;
};

NewSearchParameterFunction &newSearchParameterProvider();

} // namespace hozonix
