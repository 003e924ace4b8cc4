/*
 * Reads a line edit with a fallback and recolours labels; neither helper keeps state of its own.
 */
#include "UIKit/NSTextField/NSTextField+WJCommon.h"

#include "Foundation/NSString/NSString+WJCommon.h"

namespace WJ {

QString placeholderOrStringValue(const QLineEdit *field)
{
    const QString text = field->text();
    if (wj_isEmpty(text) && !wj_isEmpty(field->placeholderText()))
        return field->placeholderText();
    // With both blank, the text comes back as typed, spaces included.
    return text;
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace WJ
