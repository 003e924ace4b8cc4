// One chat picture shown large in a modal window with two zoom buttons. The picture comes from the
// image loader's disk cache under the address the row loaded it from, so nothing is downloaded again.
// Zooming changes the frame the picture is painted into; the picture itself is decoded once, off the
// main thread.
#pragma once

#include <QImage>
#include <QRectF>
#include <QUrl>
#include <QWidget>

class QPushButton;
class QVImageLoader;

// Main thread.
class QVPreviewController : public QWidget
{
    Q_OBJECT

public:
    explicit QVPreviewController(QVImageLoader &loader, QWidget *parent = nullptr);

    QUrl imageURL() const { return m_imageURL; }
    // Set before the window is presented.
    void setImageURL(const QUrl &url) { m_imageURL = url; }

    // Loads the picture and shows the window modal to the presenter's window, centred on its screen.
    // It deletes itself when closed; no event loop of its own runs.
    void presentAsModalWindow(QWidget *presenter);

    void zoomIn();
    void zoomOut();

    // The picture shown (null when the cache held none, or until it is decoded) and the frame it is
    // painted into.
    QImage image() const { return m_image; }
    QRectF imageFrame() const { return m_imageFrame; }
    QPushButton *zoomInButton() const { return m_zoomIn; }
    QPushButton *zoomOutButton() const { return m_zoomOut; }
    QWidget *toolView() const { return m_toolView; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void viewDidLoad();
    void scaleFrame(double factor);

    QVImageLoader &m_loader;
    QUrl m_imageURL;
    QImage m_image;
    QRectF m_imageFrame;
    bool m_loaded = false;
    QWidget *m_toolView;
    QPushButton *m_zoomIn;
    QPushButton *m_zoomOut;
};
