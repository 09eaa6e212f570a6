#pragma once

namespace SQLite {
class Database;
}

namespace hozonix {

// The SQL function registration_problem(remarks, trading_date): 1 when the registration number in
// the remarks needs a look on the trading date (wrong in form, unknown to the held register, or
// not valid that day), else 0. Installed on a connection before a search that uses it.
void installRegistrationProblemFunction(SQLite::Database &connection);

} // namespace hozonix
