// The handler and callback types of the bridge.
#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <functional>
#include <optional>

/// A message of the bridge: "handlerName", "data", "callbackId", "responseId", "responseData".
using QVJBMessage = QJsonObject;

/// Takes one answer: a JSON value, or nothing.
using QVJBResponseCallback = std::function<void(const std::optional<QJsonValue> &responseData)>;

/// Runs a call: its "data" (nothing when the call has none) and the callback that answers it.
using QVJBHandler =
    std::function<void(const std::optional<QJsonValue> &data, const QVJBResponseCallback &responseCallback)>;

/// Rewrites one JSON object before it is logged, for instance to mask secrets.
using QVJBLogFilter = std::function<QJsonObject(const QJsonObject &)>;
