/*
 * Shows an image, or loads one from an address while a placeholder stands in. Bytes pass from
 * QVImageLoader to QVPictureDecoder and on to the player, whose frameChanged() triggers each
 * repaint. Both waits are asynchronous, so m_loadGeneration marks which request a result belongs
 * to.
 */
#include "Corvalo/CustomView/ImageLoader/QVWebImageView.h"

#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"

#include <QPainter>

QVWebImageView::QVWebImageView(QWidget *parent) : QWidget(parent)
{
    connect(&m_player, &QVPicturePlayer::frameChanged, this, [this] { update(); });
}

void QVWebImageView::setImage(const QImage &image)
{
    // Every new picture or request makes pending results stale, so a slow download can't overwrite
    // what was set after it.
    ++m_loadGeneration;
    m_imageURL.clear();
    m_player.setPicture(image.isNull() ? QVDecodedPicture() : QVDecodedPicture{{image}, {0}, 0});
}

QImage QVWebImageView::image() const
{
    return m_player.currentImage();
}

void QVWebImageView::setImageWithURL(const QUrl &url, const QImage &placeholder)
{
    setImageWithURL(url, placeholder, QVImageLoader::sharedLoader());
}

void QVWebImageView::setImageWithURL(const QUrl &url, const QImage &placeholder, QVImageLoader &loader)
{
    // This has to come first: it clears m_imageURL and raises the generation, both of which are
    // set or captured just below.
    setImage(placeholder);
    m_imageURL = url.toString();
    const quint64 generation = m_loadGeneration;
    loader.loadData(url, this, [this, generation](const std::optional<QByteArray> &bytes) {
        // A later picture replaced this one in the meantime.
        if (generation != m_loadGeneration)
            return;
        if (bytes)
            showBytes(*bytes);
        // The signal says whether bytes arrived, not whether they hold a picture; decoding is
        // still under way at this point.
        emit imageLoaded(bytes.has_value());
    });
}

void QVWebImageView::showBytes(const QByteArray &bytes)
{
    const quint64 generation = m_loadGeneration;
    QVPictureDecoder::decodeAnimationLater(bytes, this, [this, generation](const QVDecodedPicture &picture) {
        // Checked again because the view may have been given another picture during decoding.
        // Bytes that give no picture leave the placeholder in place.
        if (generation == m_loadGeneration && !picture.isNull())
            m_player.setPicture(picture);
    });
}

QRectF QVWebImageView::pictureRect() const
{
    const QImage shown = image();
    if (shown.isNull())
        return {};
    QSizeF size = shown.deviceIndependentSize();
    // Only larger pictures are scaled: 400x200 in a 100x100 view becomes 100x50 at y 25, while
    // 40x40 keeps its size and is centred at (30, 30).
    if (size.width() > width() || size.height() > height())
        size = size.scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    return {(width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height()};
}

void QVWebImageView::drawPicture(QPainter &painter)
{
    const QImage shown = image();
    if (!shown.isNull())
        painter.drawImage(pictureRect(), shown);
}

void QVWebImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // Virtual, so a subclass can clip or decorate with the hints already set on the painter.
    drawPicture(painter);
}
