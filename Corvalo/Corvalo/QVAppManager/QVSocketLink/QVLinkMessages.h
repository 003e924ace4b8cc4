// Messages that both links build the same way.
#pragma once

#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"
#include "Corvalo/QVAppManager/QVSocketLink/QVLinkProfile.h"
#include "Foundation/NSDictionary/WJOrderedMap.h"

namespace QVLinkMessages {

// Any thread. The content of a chat message: the body with the sender's name and role.
WJ::OrderedMap chatContent(const QVLinkProfile &sender, const QString &body);
// A chat-form message (QVWire::Chat) without its "content".
WJ::OrderedMap chat(const QVLinkProfile &sender, qint64 msgType);
// The chat message as it is sent: the content travels as JSON text of its own.
WJ::OrderedMap chatWithContentText(const QVLinkProfile &sender, const QString &body, qint64 msgType);

} // namespace QVLinkMessages
