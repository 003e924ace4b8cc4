// A text field that selects nothing itself when it gains focus and tells its delegate instead; the
// delegate decides how to mark the field being edited (the quiz editor's fields).
#pragma once

#include "Corvalo/CustomView/Common/QVWeakDelegate.h"

#include <QLineEdit>

class QVSupportTextField;

class QVSupportTextFieldDelegate
{
public:
    virtual ~QVSupportTextFieldDelegate() = default;
    virtual void sendBecomeFirstResponder(QVSupportTextField *field) = 0;
};

// Main thread.
class QVSupportTextField : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

    QVSupportTextFieldDelegate *qvTextFieldDelegate() const { return m_delegate.get(); }
    void setQvTextFieldDelegate(QVSupportTextFieldDelegate *delegate) { m_delegate.reset(delegate); }

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    QVWeakDelegate<QVSupportTextFieldDelegate> m_delegate;
};
