// An image view whose picture may come from an address through the image loader, which records that
// address on the view. GIF pictures play. The picture is scaled down to fit and centred.
#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

class QMovie;
class QBuffer;
class QVImageLoader;

// Main thread.
class QVWebImageView : public QWidget
{
    Q_OBJECT

public:
    explicit QVWebImageView(QWidget *parent = nullptr);
    ~QVWebImageView() override;

    // A picture set directly has no address.
    void setImage(const QImage &image);
    QImage image() const;

    // Shows the placeholder, records the address and shows the downloaded picture once it is there.
    void setImageWithURL(const QUrl &url, const QImage &placeholder = {});
    void setImageWithURL(const QUrl &url, const QImage &placeholder, QVImageLoader &loader);
    // The address the picture was loaded from; empty for a picture set directly.
    QString imageURL() const { return m_imageURL; }
    bool isAnimating() const { return m_movie != nullptr; }

signals:
    void imageLoaded(bool success);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Draws the picture into the bounds; a subclass may clip first.
    virtual void drawPicture(QPainter &painter);
    QRectF pictureRect() const;
    // Shows the downloaded bytes of the recorded address; a subclass may decode them its own way and
    // show the result later, while loadGeneration() is unchanged.
    virtual void showBytes(const QByteArray &bytes);
    // Shows a picture of the recorded address, keeping the address.
    void showDecoded(const QImage &image);
    // Changes with every picture set or address recorded.
    quint64 loadGeneration() const { return m_loadGeneration; }

private:
    void stopMovie();

    QImage m_image;
    QString m_imageURL;
    QMovie *m_movie = nullptr;
    QBuffer *m_movieBuffer = nullptr;
    quint64 m_loadGeneration = 0;
};
