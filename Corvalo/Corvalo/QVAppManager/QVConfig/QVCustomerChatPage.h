// The outside customer-chat page that every support button opens: the timetable's, the classroom's
// and the update window's help.
#pragma once

#include <QUrl>

#include <optional>

// Any thread.
// The configuration's "customerChat" address when it is a secure page; nothing otherwise.
std::optional<QUrl> QVCustomerChatPage();
