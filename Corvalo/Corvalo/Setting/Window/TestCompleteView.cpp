/*
 * Builds the summary once, in the constructor, from the three results the app object holds at that
 * moment, so a result that changes later shows only in a newly made view. One function turns a
 * result into a string that serves both as the line's text and as the name of its picture. The two
 * buttons change nothing here: they report to the delegate, which decides what follows.
 */
#include "Corvalo/Setting/Window/TestCompleteView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

QString TestCompleteView::resultText(qint64 result)
{
    // Values other than 2 and 3 fall through to the last text, so a skipped camera (1) reads the
    // same as a check that never ran.
    if (result == 2)
        return u"检测通过"_s;
    if (result == 3)
        return u"有异常"_s;
    return u"未检测"_s;
}

TestCompleteView::TestCompleteView(QVApp &app, QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(80, 60, 80, 40);
    grid->setVerticalSpacing(24);
    auto *title = new QLabel(u"检测完成"_s, this);
    title->setStyleSheet(u"font-size: 20px; color: #333333"_s);
    grid->addWidget(title, 0, 0, 1, 3, Qt::AlignHCenter);
    const QStringList names = {u"扬声器"_s, u"麦克风"_s, u"摄像头"_s};
    // The order must match the names above and the accessors in the header, where index 0 is the
    // speaker, 1 the microphone and 2 the camera.
    const qint64 results[] = {app.isTestSpaker(), app.isTestMIC(), app.isTestCamera()};
    for (int i = 0; i < 3; ++i) {
        auto *name = new QLabel(names[i], this);
        m_images[i] = new QLabel(this);
        m_images[i]->setFixedSize(18, 18);
        m_images[i]->setScaledContents(true);
        m_images[i]->setPixmap(QVControl::imageNamed(resultText(results[i])));
        m_texts[i] = new QLabel(resultText(results[i]), this);
        m_texts[i]->setTextFormat(Qt::PlainText);
        grid->addWidget(name, i + 1, 0);
        grid->addWidget(m_images[i], i + 1, 1);
        grid->addWidget(m_texts[i], i + 1, 2);
    }
    auto *again = new QPushButton(u"重新检测"_s, this);
    auto *ok = new QPushButton(u"完成"_s, this);
    ok->setStyleSheet(
        u"QPushButton { background: #1e93fa; color: white; border-radius: 4px; padding: 6px 24px; }"_s);
    connect(again, &QPushButton::clicked, this, &TestCompleteView::againAction);
    connect(ok, &QPushButton::clicked, this, &TestCompleteView::OKAction);
    grid->addWidget(again, 4, 0, 1, 2);
    grid->addWidget(ok, 4, 2);
    grid->setRowStretch(5, 1);
}

void TestCompleteView::againAction()
{
    // Without a delegate the click does nothing.
    if (auto *delegate = m_delegate.get())
        delegate->testAgain(true);
}

void TestCompleteView::OKAction()
{
    if (auto *delegate = m_delegate.get())
        delegate->testAgain(false);
}

void TestCompleteView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QVControl::hexColor(u"0xFFFFFF"_s));
}
