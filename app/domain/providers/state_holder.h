#pragma once

#include <QObject>

namespace hozonix {

// A program-wide holder of shared screen state. Replacing the state as a whole notifies the
// listeners; changing something inside it does not.
class StateHolder : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void stateChanged();

protected:
    using QObject::QObject;
    void notify() { Q_EMIT stateChanged(); }
};

} // namespace hozonix
