// How collections describe themselves in log lines: indented JSON when they are valid JSON.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

/// Indented JSON text with sorted keys and unescaped slashes; nullopt when the value is not valid JSON
/// (a date, bytes, a non-finite number, ...). Top-level scalars are written as JSON fragments.
std::optional<QString> ppl_convertToJsonString(const QVariant &value);
