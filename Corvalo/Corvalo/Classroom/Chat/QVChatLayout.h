// The measures of the side list's rows: image, emoji and text body sizes, row heights, the
// 150-unit message limit with its counter, and the 1,000-row cap of the chat.
#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

struct QVMessageModel;

namespace QVChatLayout {

inline constexpr qreal kImageWidthCap = 220;
inline constexpr qreal kEmojiSide = 72;
inline constexpr qreal kTextPointSize = 13;
inline constexpr qreal kTextWrapWidth = 200;
inline constexpr qreal kFlowerPointSize = 12;
inline constexpr qreal kFlowerWrapWidth = 180;
// A chat row is its body and this much room for the name line and the margins.
inline constexpr qreal kChatRowExtra = 40;
inline constexpr qreal kMemberRowHeight = 40;
inline constexpr qsizetype kMaxChatRows = 1000;
inline constexpr qsizetype kMaxMessageLength = 150;

// Any thread.
// A picture wider than the cap is scaled down to it, keeping its proportions.
QSizeF imageBodySize(const QSizeF &picture);
QSizeF emojiBodySize();
// The first `limit` UTF-16 units, one fewer when the cut would split a surrogate pair.
QString cutToLimit(const QString &text, qsizetype limit = kMaxMessageLength);
// "%ld/150".
QString counterText(qsizetype length);

// Main thread (text layout).
QFont textFont();
// The body text in the 13-point system font wrapped at 200 points.
QSizeF textBodySize(const QString &body);
// A flower row's announcement, "<giver>送给老师一朵花", in the 12-point system font wrapped at 180.
QSizeF flowerBodySize(const QString &giver);

// Main thread. bodySize's height plus 40; 0 without a message.
qreal chatRowHeight(const QVMessageModel *message);

} // namespace QVChatLayout
