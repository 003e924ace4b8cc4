// XML documents read into nested maps.
#pragma once

#include <optional>
#include <QStringView>
#include <QVariantMap>

namespace WJ {

// Any thread: the reading state lives in the call.

/// The document as nested maps: each element is a map of its attributes, stored in its parent under
/// its name (a QVariantList when the name repeats); character data lands under "text" of the
/// element that ends next, white space included. nullopt when the text is not well-formed XML.
std::optional<QVariantMap> wj_XMLDictionary(QStringView text);

} // namespace WJ
