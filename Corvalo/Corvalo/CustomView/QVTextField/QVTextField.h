// A text field that puts the caret at the end instead of selecting everything when it gains focus.
#pragma once

#include <QLineEdit>

// Main thread.
class QVTextField : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override;
};
