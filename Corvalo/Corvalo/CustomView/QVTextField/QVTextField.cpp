/*
 * QLineEdit handles the focus first, because that step may select the text.
 */
#include "Corvalo/CustomView/QVTextField/QVTextField.h"

void QVTextField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    deselect();
    setCursorPosition(text().length());
}
