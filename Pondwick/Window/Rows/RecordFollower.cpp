/*
 * Passes the change signals of a followed object on to one method of a receiver, and withholds a
 * record whose object has been destroyed. follow must see a record before live is asked about it,
 * because live judges by the guarded pointer that follow stored.
 */
#include "Window/Rows/RecordFollower.h"

#include "Window/Rows/RowValues.h"

#include <QMetaProperty>

namespace Pondwick {

void RecordFollower::follow(const QVariant &record, QObject *receiver, const QMetaMethod &changed)
{
    QObject *object = RowValues::plain(record).value<QObject *>();
    if (object == m_object)
        return;
    // A record that is gone took its connections with it.
    if (m_object) {
        for (const QMetaObject::Connection &connection : std::as_const(m_connections))
            QObject::disconnect(connection);
    }
    m_connections.clear();
    m_object = object;
    if (!object)
        return;
    const QMetaObject *meta = object->metaObject();
    // Starting past QObject's own properties leaves out objectName, which is no field of the
    // record.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty field = meta->property(i);
        if (!field.hasNotifySignal())
            continue;
        if (QMetaObject::Connection connection = QObject::connect(object, field.notifySignal(), receiver, changed))
            m_connections.append(connection);
    }
}

} // namespace Pondwick

namespace Pondwick {

QVariant RecordFollower::live(const QVariant &record) const
{
    const QVariant value = RowValues::plain(record);
    // The raw pointer inside the variant stays non-null after its object dies; only the QPointer
    // turns null, so the two are compared.
    if (value.value<QObject *>() && !m_object)
        return {};
    return value;
}

} // namespace Pondwick
