#pragma once

#include <QJSValue>

#include <QVariant>

#include <utility>

namespace Pondwick {

// Stores one input of a view presenter and announces it only when it really changed; QML's
// JavaScript values arrive as the plain values they hold.
template<typename Owner, typename T> void setInput(Owner *owner, T &field, T value, void (Owner::*changed)())
{
    if constexpr (std::is_same_v<T, QVariant>)
        value =
            value.metaType() == QMetaType::fromType<QJSValue>() ? value.template value<QJSValue>().toVariant() : value;
    if (field == value)
        return;
    field = std::move(value);
    emit(owner->*changed)();
}

} // namespace Pondwick
