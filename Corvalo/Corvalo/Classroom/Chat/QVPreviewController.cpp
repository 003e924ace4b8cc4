/*
 * Shows one cached picture in a window of its own and zooms it by scaling a frame rectangle.
 * Presenting reads the cache, starts the decoding and shows the window without waiting; the
 * decoded image arrives later and triggers a repaint. Painting fits the picture into the current
 * frame, so zoom and resize steps only change geometry.
 */
#include "Corvalo/Classroom/Chat/QVPreviewController.h"

#include "Corvalo/Base/QVWindowPlacement.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/ImageLoader/QVPictureDecoder.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
constexpr QSize kWindowSize(720, 540);
constexpr QSize kToolSize(132, 40);
} // namespace

QVPreviewController::QVPreviewController(QVImageLoader &loader, QWidget *parent)
    : QWidget(parent, Qt::Window), m_loader(loader)
{
    // Closing destroys the object, so whoever opened it must not use a plain pointer to it
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kWindowSize);
    m_toolView = new QWidget(this);
    m_toolView->setObjectName(u"toolView"_s);
    m_toolView->setAttribute(Qt::WA_StyledBackground);
    m_toolView->setStyleSheet(u"#toolView { background: rgba(0, 0, 0, 153); border-radius: 8px; }"_s);
    auto *layout = new QHBoxLayout(m_toolView);
    layout->setContentsMargins(10, 4, 10, 4);
    m_zoomIn = new QPushButton(u"放大"_s, m_toolView);
    m_zoomOut = new QPushButton(u"缩小"_s, m_toolView);
    for (QPushButton *button : {m_zoomIn, m_zoomOut}) {
        button->setFlat(true);
        button->setStyleSheet(
            u"QPushButton { color: #FFFFFF; background: transparent; border: none; padding: 4px 8px; }"_s);
        layout->addWidget(button);
    }
    connect(m_zoomIn, &QPushButton::clicked, this, &QVPreviewController::zoomIn);
    connect(m_zoomOut, &QPushButton::clicked, this, &QVPreviewController::zoomOut);
}

void QVPreviewController::viewDidLoad()
{
    // Presenting a second time must neither reset the zoomed frame nor decode again.
    if (m_loaded)
        return;
    m_loaded = true;
    m_imageFrame = QRectF(rect());
    // What the row has already loaded, its first picture: a picture never cached, or no picture,
    // shows nothing. The window opens at once and the picture follows its decoding.
    const auto bytes = m_loader.cachedData(m_imageURL.toString());
    if (!bytes)
        return;
    QVPictureDecoder::decodeLater(*bytes, this, [this](const QImage &image) {
        m_image = image;
        update();
    });
}

void QVPreviewController::presentAsModalWindow(QWidget *presenter)
{
    viewDidLoad();
    setWindowTitle(u"图片预览"_s);
    if (presenter && presenter->window() != this) {
        // The window flag has to be given again, or the new parent would take this in as an
        // embedded child. Reparenting also hides the widget, which is one reason show() comes
        // last.
        setParent(presenter->window(), Qt::Window);
        setWindowModality(Qt::WindowModal);
    } else {
        // With no other window to block, the modality covers the whole application. Either
        // modality has to be set before show() to take effect.
        setWindowModality(Qt::ApplicationModal);
    }
    QVWindowPlacement::centreOnOpener(this, QVWindowPlacement::openerOf(this, presenter));
    show();
}

void QVPreviewController::scaleFrame(double factor)
{
    // The centre stays: the origin moves by half of the size's change.
    const QSizeF size = m_imageFrame.size();
    // For factor 1.2 the shift is -0.1: a 720 by 540 frame at (0, 0) moves to (-72, -54) and grows
    // to 864 by 648, with its centre still at (360, 270).
    const double shift = (1 - factor) / 2;
    m_imageFrame =
        QRectF(m_imageFrame.topLeft() + QPointF(size.width() * shift, size.height() * shift), size * factor);
    update();
}

void QVPreviewController::zoomIn()
{
    scaleFrame(1.2);
}

void QVPreviewController::zoomOut()
{
    // This is not the inverse of zoomIn(): one step in and one out leave 1.2 * 0.8 = 0.96 of the
    // size.
    scaleFrame(0.8);
}

void QVPreviewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Until the picture is loaded the frame follows the window. Later a resize keeps the zoomed
    // frame, unless it is empty and could show nothing.
    if (!m_loaded || m_imageFrame.isEmpty())
        m_imageFrame = QRectF(rect());
    // The tool bar is centred 16 above the bottom edge: in a 720 by 540 window it sits at (294,
    // 484).
    m_toolView->setGeometry((width() - kToolSize.width()) / 2, height() - kToolSize.height() - 16,
                            kToolSize.width(), kToolSize.height());
    m_toolView->raise();
}

void QVPreviewController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 102));
    // Before decoding ends, or when there is no picture, only the dark backdrop is painted.
    if (m_image.isNull() || m_imageFrame.isEmpty())
        return;
    // Aspect fit inside the frame; the painter scales, so a deep zoom allocates nothing.
    const QSizeF fitted = QSizeF(m_image.size()).scaled(m_imageFrame.size(), Qt::KeepAspectRatio);
    // A 1000 by 500 picture in an 864 by 648 frame is fitted to 864 by 432 and centred, leaving
    // 108 free above and below.
    const QRectF target(m_imageFrame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    painter.drawImage(target, m_image);
}
