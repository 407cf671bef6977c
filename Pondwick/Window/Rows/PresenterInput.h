#pragma once

#include "Window/Rows/RowValues.h"

#include <QVariant>

#include <utility>

namespace Pondwick {

// Stores one input of a view presenter and announces it only when it really changed; QML's
// JavaScript values arrive as the plain values they hold.
template<typename Owner, typename T> void setInput(Owner *owner, T &field, T value, void (Owner::*changed)())
{
    if constexpr (std::is_same_v<T, QVariant>)
        value = RowValues::plain(value);
    if (field == value)
        return;
    field = std::move(value);
    emit(owner->*changed)();
}

} // namespace Pondwick
