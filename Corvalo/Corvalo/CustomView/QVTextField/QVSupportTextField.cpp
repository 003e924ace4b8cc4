#include "Corvalo/CustomView/QVTextField/QVSupportTextField.h"

void QVSupportTextField::focusInEvent(QFocusEvent *event)
{
    // QLineEdit selects all its text when tabbed into: this field selects nothing itself.
    QLineEdit::focusInEvent(event);
    deselect();
    if (auto *delegate = m_delegate.get())
        delegate->sendBecomeFirstResponder(this);
}
