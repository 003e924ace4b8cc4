// One answer row of the quiz window, and the hover panel of the teacher's option rows.
#pragma once

#include "Corvalo/CustomView/Common/QVWeakDelegate.h"
#include "Corvalo/Models/TestPaperModel.h"

#include <QWidget>

class QLabel;

class QVOptionViewDelegate
{
public:
    virtual ~QVOptionViewDelegate() = default;
    // Called at mouse release with the option the row was last given.
    virtual void selectWithOption(const Option &option) = 0;
};

// Main thread.
class QVOptionView : public QWidget
{
    Q_OBJECT

public:
    explicit QVOptionView(QWidget *parent = nullptr);

    // Template 1 shows the text alone, any other "选项%ld：%@".
    qint64 type() const { return m_type; }
    // Stores the type without touching the text, which setOption() composes. Set the type first,
    // or call setOption() again afterwards.
    void setType(qint64 type) { m_type = type; }
    Option option() const { return m_option; }
    void setOption(const Option &option);

    QLabel *radio() const { return m_radio; }
    QLabel *answer() const { return m_answer; }
    bool isHighlighted() const { return m_highlighted; }

    QVOptionViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(QVOptionViewDelegate *delegate) { m_delegate.reset(delegate); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The one place that changes m_highlighted, so that the fill, text colour and radio picture
    // stay in step.
    void highlight(bool on);

    qint64 m_type = 0;
    Option m_option;
    bool m_highlighted = false;
    QLabel *m_radio = nullptr;
    QLabel *m_answer = nullptr;
    // Fetched again and tested for null before each call, so a row without a delegate still
    // highlights but reports nothing.
    QVWeakDelegate<QVOptionViewDelegate> m_delegate;
};

class QVOptionBGView;

// Both calls have empty bodies, so a delegate may override just the one it needs. Each passes the
// view itself, which lets one delegate serve several rows and tell them apart by pointer.
class QVOptionBGViewDelegate
{
public:
    virtual ~QVOptionBGViewDelegate() = default;
    virtual void QVOptionBGViewEntered(QVOptionBGView *view) {}
    virtual void QVOptionBGViewExited(QVOptionBGView *view) {}
};

// Main thread. Reports the pointer entering and leaving while its window is active.
class QVOptionBGView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    QVOptionBGViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(QVOptionBGViewDelegate *delegate) { m_delegate.reset(delegate); }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QVWeakDelegate<QVOptionBGViewDelegate> m_delegate;
};
