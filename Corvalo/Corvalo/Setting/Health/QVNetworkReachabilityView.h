// The mask over the classroom while the network or the messaging link is lost: half-transparent
// black, the "加载异常" picture just above the middle and a white message below it. It swallows
// clicks, and while it exists QVApp counts as abnormal, so hover cursors stay the arrow.
#pragma once

#include <QWidget>

class QLabel;
class QVApp;

// Main thread.
class QVNetworkReachabilityView : public QWidget
{
    Q_OBJECT

public:
    explicit QVNetworkReachabilityView(QVApp &app, QWidget *parent = nullptr);
    ~QVNetworkReachabilityView() override;

    QString title() const { return m_title; }
    // The owner may change the message of a mask that is already shown.
    void setTitle(const QString &title);

    QLabel *imageView() const { return m_imageView; }
    QLabel *titleTextField() const { return m_titleTextField; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void layOut();

    QVApp &m_app;
    QString m_title;
    QLabel *m_imageView = nullptr;
    QLabel *m_titleTextField = nullptr;
};
