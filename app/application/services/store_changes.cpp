#include "store_changes.h"

namespace hozonix {

StoreChanges &StoreChanges::instance()
{
    // Lives as long as the program: announcements may come from the data thread at its end.
    static auto *changes = new StoreChanges;
    return *changes;
}

} // namespace hozonix
