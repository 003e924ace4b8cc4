// The recording pop-up over the record button: a cloud and a local recording button; it closes
// when the pointer leaves it or a button is pressed, and tells its delegate the button's title.
#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;

class QVPopViewDelegate
{
public:
    virtual ~QVPopViewDelegate() = default;
    virtual void clickAction(const QString &title) {}
};

// Main thread.
class QVPopView final : public QWidget
{
    Q_OBJECT

public:
    explicit QVPopView(QWidget *parent = nullptr);

    void setDelegate(QVPopViewDelegate *delegate) { m_delegate = delegate; }
    bool mouseIsOn() const { return m_mouseIsOn; }
    void setCloudRecoardBtnEnabled(bool enabled);
    void setLocalRecoardBtnEnabled(bool enabled);
    QPushButton *btn1() const { return m_btn1; }
    QPushButton *btn2() const { return m_btn2; }

    void cloudAction();
    void localAction();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void pressed(QPushButton *sender);

    QVPopViewDelegate *m_delegate = nullptr;
    bool m_mouseIsOn = false;
    QPushButton *m_btn1;
    QPushButton *m_btn2;
};

// A bordered badge whose button shows a recording's running time.
class QVRecordTimeView final : public QWidget
{
    Q_OBJECT

public:
    explicit QVRecordTimeView(QWidget *parent = nullptr);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QPushButton *timeButton() const { return m_timeButton; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QPushButton *m_timeButton;
};
