#include "Corvalo/CustomView/ImageLoader/QVWebImageView.h"

#include "Corvalo/CustomView/ImageLoader/QVImageFormat.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"

#include <QBuffer>
#include <QMovie>
#include <QPainter>

QVWebImageView::QVWebImageView(QWidget *parent) : QWidget(parent) {}

QVWebImageView::~QVWebImageView()
{
    stopMovie();
}

void QVWebImageView::stopMovie()
{
    if (!m_movie)
        return;
    m_movie->stop();
    delete m_movie;
    m_movie = nullptr;
    delete m_movieBuffer;
    m_movieBuffer = nullptr;
}

void QVWebImageView::setImage(const QImage &image)
{
    ++m_loadGeneration;
    stopMovie();
    m_imageURL.clear();
    m_image = image;
    update();
}

QImage QVWebImageView::image() const
{
    return m_movie ? m_movie->currentImage() : m_image;
}

void QVWebImageView::setImageWithURL(const QUrl &url, const QImage &placeholder)
{
    setImageWithURL(url, placeholder, QVImageLoader::sharedLoader());
}

void QVWebImageView::setImageWithURL(const QUrl &url, const QImage &placeholder, QVImageLoader &loader)
{
    setImage(placeholder);
    m_imageURL = url.toString();
    const quint64 generation = m_loadGeneration;
    loader.loadData(url, this, [this, generation](const std::optional<QByteArray> &bytes) {
        // A later picture replaced this one in the meantime.
        if (generation != m_loadGeneration)
            return;
        if (bytes)
            showBytes(*bytes);
        emit imageLoaded(bytes.has_value());
    });
}

void QVWebImageView::showBytes(const QByteArray &bytes)
{
    stopMovie();
    if (qvImageFormatOfData(bytes) == QVImageFormat::GIF) {
        m_movieBuffer = new QBuffer;
        m_movieBuffer->setData(bytes);
        m_movie = new QMovie(m_movieBuffer, QByteArray("gif"));
        connect(m_movie, &QMovie::frameChanged, this, [this] { update(); });
        m_movie->start();
        update();
    } else {
        showDecoded(QImage::fromData(bytes));
    }
}

void QVWebImageView::showDecoded(const QImage &image)
{
    stopMovie();
    m_image = image;
    update();
}

QRectF QVWebImageView::pictureRect() const
{
    const QImage shown = image();
    if (shown.isNull())
        return {};
    QSizeF size = shown.deviceIndependentSize();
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
    drawPicture(painter);
}
