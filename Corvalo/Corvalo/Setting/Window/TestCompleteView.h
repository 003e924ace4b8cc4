// The device check's summary page: one line per check, passed, abnormal or not checked.
#pragma once

#include "Corvalo/CustomView/Common/QVWeakDelegate.h"

#include <QWidget>

class QLabel;
class QVApp;

class TestCompleteViewDelegate
{
public:
    virtual ~TestCompleteViewDelegate() = default;
    // true: run the check again; false: finish.
    virtual void testAgain(bool again) = 0;
};

// Main thread.
class TestCompleteView : public QWidget
{
    Q_OBJECT

public:
    // The media facade's tests are stopped by the caller before the summary shows.
    TestCompleteView(QVApp &app, QWidget *parent = nullptr);

    void setDelegate(TestCompleteViewDelegate *delegate) { m_delegate.reset(delegate); }
    void againAction();
    void OKAction();

    QLabel *speakerText() const { return m_texts[0]; }
    QLabel *MICText() const { return m_texts[1]; }
    QLabel *cameraText() const { return m_texts[2]; }
    QLabel *speakerImage() const { return m_images[0]; }

    // "检测通过" for 2, "有异常" for 3, "未检测" otherwise; the picture has the same name.
    static QString resultText(qint64 result);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_texts[3] = {};
    QLabel *m_images[3] = {};
    QVWeakDelegate<TestCompleteViewDelegate> m_delegate;
};
