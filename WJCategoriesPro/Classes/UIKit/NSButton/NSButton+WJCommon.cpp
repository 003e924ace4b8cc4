/*
 * Recolours a button's title through its palette, setting two text roles because push buttons and
 * check boxes draw their text with different ones.
 */
#include "UIKit/NSButton/NSButton+WJCommon.h"

#include <QPalette>

namespace WJ {

void setTitleTextColor(QAbstractButton *button, const QColor &color)
{
    if (!button || !color.isValid() || button->text().isEmpty())
        return;
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::WindowText, color);
    button->setPalette(palette);
}

} // namespace WJ
