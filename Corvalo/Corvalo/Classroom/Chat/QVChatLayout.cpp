/*
 * Computes the body sizes that row heights are built from. The fonts and wrap widths used for
 * measuring must match those used for drawing, or text is cut off or leaves a gap.
 */
#include "Corvalo/Classroom/Chat/QVChatLayout.h"

#include "Corvalo/Models/QVMessageModel.h"
#include "Foundation/NSString/NSString+WJSize.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace QVChatLayout {

QSizeF imageBodySize(const QSizeF &picture)
{
    // Also keeps a zero width out of the division below.
    if (picture.width() <= 0 || picture.height() <= 0)
        return {0, 0};
    if (picture.width() <= kImageWidthCap)
        return picture;
    // A picture of 440 by 300 becomes 220 by 150.
    return {kImageWidthCap, picture.height() * kImageWidthCap / picture.width()};
}

QSizeF emojiBodySize()
{
    return {kEmojiSide, kEmojiSide};
}

QString cutToLimit(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype end = limit;
    // If units 149 and 150 form a pair, both stay; if the pair is units 150 and 151, the cut falls
    // back to 149. Reading at(end) is in range because the text is longer than the limit.
    if (end > 0 && text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate())
        --end;
    return text.left(end);
}

QString counterText(qsizetype length)
{
    return u"%1/%2"_s.arg(length).arg(kMaxMessageLength);
}

QFont textFont()
{
    QFont font = QApplication::font();
    // The sizes are the platform's points, one to a device-independent pixel.
    font.setPixelSize(int(kTextPointSize));
    return font;
}

QSizeF textBodySize(const QString &body)
{
    return WJ::wj_sizeWithFontConstrainedToWidth(body, textFont(), kTextWrapWidth);
}

QSizeF flowerBodySize(const QString &giver)
{
    QFont font = QApplication::font();
    font.setPixelSize(int(kFlowerPointSize));
    return WJ::wj_sizeWithFontConstrainedToWidth(giver + u"送给老师一朵花"_s, font, kFlowerWrapWidth);
}

qreal chatRowHeight(const QVMessageModel *message)
{
    return message ? message->bodySize.height() + kChatRowExtra : 0;
}

} // namespace QVChatLayout
