// The publisher's content view: a plain view that only remembers its delegate.
#pragma once

#include "Corvalo/CustomView/Common/QVWeakDelegate.h"

#include <QWidget>

// The view has nothing to report yet: the interface carries no calls.
class QVQuickPublishQuestionViewDelegate
{
public:
    virtual ~QVQuickPublishQuestionViewDelegate() = default;
};

// Main thread.
class QVQuickPublishQuestionView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    QVQuickPublishQuestionViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(QVQuickPublishQuestionViewDelegate *delegate) { m_delegate.reset(delegate); }

private:
    QVWeakDelegate<QVQuickPublishQuestionViewDelegate> m_delegate;
};
