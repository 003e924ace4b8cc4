// The project's dynamic value is QVariant, which keeps "missing" and "null" apart.
#pragma once

#include <QVariant>

namespace WJ {

// Any thread.

/// The null marker of parsed JSON and property lists: a QVariant holding std::nullptr_t, as
/// QJsonValue::toVariant() gives for JSON null.
inline QVariant nullValue()
{
    return QVariant::fromValue(nullptr);
}

/// True for the null marker only, never for a missing value.
inline bool isNullValue(const QVariant &value)
{
    return value.typeId() == QMetaType::Nullptr;
}

/// True for a missing value: a key without a value, a read outside a list.
inline bool isMissing(const QVariant &value)
{
    return !value.isValid();
}

} // namespace WJ
