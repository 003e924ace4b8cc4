// An image that acts as a button: it fires at once on the press, with no release tracking and no
// highlight. The application uses it too, so it lives in the library's namespace.
#pragma once

#include <QImage>
#include <QWidget>

namespace QVSnip {

// Main thread.
class ImageButton : public QWidget
{
    Q_OBJECT

public:
    explicit ImageButton(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
signals:
    /// The button's action, sent at once on the press with the button as sender.
    void pressed(QVSnip::ImageButton *sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    int m_tag = 0;
};

} // namespace QVSnip
