#pragma once

#include <QObject>

namespace hozonix {

// Tells whoever follows the store (the reading of documents) that it changed: documents were
// registered or their files replaced, or all data were replaced by a restore. Announced by the
// services once their change is committed, from whatever thread ran them.
class StoreChanges : public QObject
{
    Q_OBJECT
public:
    static StoreChanges &instance();

    static void announceDocumentsStored() { Q_EMIT instance().documentsStored(); }
    static void announceDataReplaced() { Q_EMIT instance().dataReplaced(); }

Q_SIGNALS:
    void documentsStored();
    void dataReplaced();

private:
    using QObject::QObject;
};

} // namespace hozonix
