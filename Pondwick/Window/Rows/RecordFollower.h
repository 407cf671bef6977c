#pragma once

#include <QList>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVariant>

namespace Pondwick {

// A record that a list delegate hands a presenter is its model data: one object whose fields
// change in place when the list's roles do. The follower passes each such change on to a signal
// of the presenter; a record given as a plain map needs nothing.
class RecordFollower {
public:
    // Follows `record` when it is an object, in place of the one followed before.
    void follow(const QVariant &record, QObject *receiver, const QMetaMethod &changed);
    // The record as given, or none once its object is gone.
    QVariant live(const QVariant &record) const;

private:
    QPointer<QObject> m_object;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace Pondwick
