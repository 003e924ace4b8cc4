// An image view whose picture may come from an address through the image loader, which records that
// address on the view. A downloaded picture comes from outside: it is decoded within the bounds and
// formats of QVPictureDecoder, off the main thread; GIF pictures play. Bytes that hold no such
// picture leave the placeholder. The picture is scaled down to fit and centred.
#pragma once

#include "Corvalo/CustomView/ImageLoader/QVPicturePlayer.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

class QVImageLoader;

// Main thread.
class QVWebImageView : public QWidget
{
    Q_OBJECT

public:
    explicit QVWebImageView(QWidget *parent = nullptr);

    // A picture set directly has no address.
    void setImage(const QImage &image);
    QImage image() const;

    // Shows the placeholder, records the address and shows the downloaded picture once it is there.
    void setImageWithURL(const QUrl &url, const QImage &placeholder = {});
    void setImageWithURL(const QUrl &url, const QImage &placeholder, QVImageLoader &loader);
    // The address the picture was loaded from; empty for a picture set directly.
    QString imageURL() const { return m_imageURL; }
    bool isAnimating() const { return m_player.isAnimating(); }

signals:
    // The download ended; a picture in the bytes shows once it is decoded.
    void imageLoaded(bool success);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Draws the picture into the bounds; a subclass may clip first.
    virtual void drawPicture(QPainter &painter);
    QRectF pictureRect() const;

private:
    void showBytes(const QByteArray &bytes);

    QVPicturePlayer m_player;
    QString m_imageURL;
    // Changes with every picture set or address recorded.
    quint64 m_loadGeneration = 0;
};
