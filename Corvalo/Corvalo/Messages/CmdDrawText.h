// One text written on the whiteboard: position, box size, font size and colour name.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace IMMessage {
class mCmdDrawText;
}

// Any thread; a model is changed by one thread at a time.
class CmdDrawText
{
public:
    qint64 index = 0;
    double pointX = 0;
    double pointY = 0;
    QString text;
    qint64 textFontSize = 0;
    double textHeight = 0;
    double textWidth = 0;

    static std::shared_ptr<CmdDrawText> fromProtobuf(const IMMessage::mCmdDrawText *wire);

    // The colour stays off the wire; "red" while never set.
    QString textColor() const { return m_textColor.value_or(QStringLiteral("red")); }
    void setTextColor(const QString &color) { m_textColor = color; }

    IMMessage::mCmdDrawText obj() const;
    std::shared_ptr<CmdDrawText> mutableCopy() const;

private:
    std::optional<QString> m_textColor;
};
