/*
 * Turns a page message into the picture on the stage. setModel shows a ready package at once;
 * otherwise it fetches the archive, directly or through a signed address, and showPage runs when
 * that ends well. m_url names the download the view is waiting for, and late callbacks compare
 * their own address with it, so a replaced message's download leaves the newer one's progress
 * alone. showPage reads m_model only when it runs, which is why the newest message decides the
 * page.
 */
#include "Corvalo/CustomView/PPTView/PPTView.h"

#include "Corvalo/CustomView/QVCoursewarePackages/QVCoursewarePackages.h"
#include "Corvalo/CustomView/QVDrawView/QVDrawView.h"
#include "Corvalo/CustomView/QVProgressView/QVProgressView.h"
#include "Corvalo/CustomView/QVZipArchive/CoursewareProgress.h"
#include "Corvalo/CustomView/QVZipArchive/QVZipArchive.h"
#include "Corvalo/Messages/PPTModel.h"
#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"
#include "UIKit/NSView/NSView+WJCommon.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Only a dot after the first character counts: "p1.zip" gives "p1" and "a.b.zip" gives "a.b",
// while ".zip" and "p1" stay whole.
QString withoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? name : name.left(dot);
}

} // namespace

PPTView::PPTView(QVCoursewarePackages &packages, QWidget *parent) : QWidget(parent), m_packages(packages) {}

void PPTView::setModel(std::shared_ptr<PPTModel> model)
{
    m_model = std::move(model);
    if (!m_model || (m_model->messageBody->ossType == QVWire::ClearedPage &&
                     m_model->ppt_cmd == PPTModel::kDrawMessage)) {
        clearImageLayer();
        removeDrawView();
        return;
    }
    const MessageBody &body = *m_model->messageBody;
    if (m_packages.isReady(body.fileId)) {
        removeProgressView();
        showPage();
        return;
    }
    // The running download shows whatever m_model holds when it ends, so a second message for the
    // same package needs nothing more than the assignment above.
    if (m_packages.downloading().contains(body.fileId))
        return;
    if (WJ::wj_isEmpty(body.fileStoreageURL)) {
        m_url = body.fileDownloadURL;
        downloadZip(m_url);
        return;
    }
    // Until the signed address arrives, the stored one marks what the view waits for; the callback
    // below compares against it, then puts the real address in its place.
    m_url = body.fileStoreageURL;
    const QString stored = body.fileStoreageURL;
    const QString plain = body.fileDownloadURL;
    const QString fileID = body.fileId;
    QPointer<PPTView> self(this);
    // A late answer for a message that a newer one replaced must not take the view over.
    const auto download = [self, stored, fileID](const QString &address) {
        if (!self || self->m_url != stored)
            return;
        self->m_url = address;
        self->downloadZipWithURL(address, fileID, [self] {
            if (self)
                self->showPage();
        });
    };
    // If no signed address can be had, the plain download address is tried instead, under the same
    // check for a replaced message.
    m_packages.signedAddress(stored, download,
                             [download, plain](const QVNetworkError &) { download(plain); });
}

void PPTView::downloadZip(const QString &url)
{
    QPointer<PPTView> self(this);
    downloadZipWithURL(url, m_model ? m_model->messageBody->fileId : QString(), [self] {
        if (self)
            self->showPage();
    });
}

void PPTView::downloadZipWithURL(const QString &url, const QString &fileID, std::function<void()> show,
                                 int retriesLeft)
{
    // The stored-file address of the message this download is for, for a retry.
    const QString storeURL =
        m_model && m_model->messageBody->fileId == fileID ? m_model->messageBody->fileStoreageURL : QString();
    QPointer<PPTView> self(this);
    QVCoursewarePackages::Handlers handlers;
    handlers.starting = [this] { addProgressView(); };
    // Once m_url has moved on, null is passed instead of the progress view, which by then belongs
    // to another download.
    handlers.progress = [self, url](qint64 done, qint64 total) {
        if (self)
            reportCoursewareProgress(self->m_url == url ? self->m_progressView : nullptr, done, total);
    };
    handlers.downloaded = [self, url, show](bool ready) {
        if (!self)
            return;
        reportCoursewareDownloaded(self->m_url == url ? self->m_progressView : nullptr);
        // The page is put up before the progress view goes. A package that arrived but is not
        // ready only loses its progress view; this handler starts no retry.
        if (self->m_url == url) {
            if (show && ready)
                show();
            self->removeProgressView();
        }
    };
    handlers.failed = [self, url, fileID, storeURL, show,
                       retriesLeft](const std::optional<QVNetworkError> &) {
        if (self)
            self->downloadFailed(url, fileID, storeURL, show, retriesLeft);
    };
    switch (m_packages.fetch(url, fileID, QVCoursewarePackages::Kind::Page, std::move(handlers))) {
    case QVCoursewarePackages::Fetch::Refused:
        QVLogError("PPT下载失败。URL：{}, fileID:{}", QVLog::maskSecretsInText(url), fileID);
        break;
    case QVCoursewarePackages::Fetch::Ready:
        // Nothing has to be downloaded here, so the page is shown directly instead of from the
        // downloaded handler.
        removeProgressView();
        if (show)
            show();
        break;
    case QVCoursewarePackages::Fetch::Downloading:
    case QVCoursewarePackages::Fetch::Started:
        break;
    }
}

// Each round asks for a new signed address and passes on one try less: starting with 2, the
// downloads run with 2, 1 and 0 left, three in all. Without a stored address there is nothing to
// sign, so the first failure is final.
void PPTView::downloadFailed(const QString &url, const QString &fileID, const QString &storeURL,
                             std::function<void()> show, int retriesLeft)
{
    if (WJ::wj_isEmpty(storeURL) || retriesLeft <= 0) {
        if (m_url == url)
            removeProgressView();
        return;
    }
    QPointer<PPTView> self(this);
    m_packages.signedAddress(
        storeURL,
        [self, url, fileID, show, retriesLeft](const QString &fresh) {
            if (!self)
                return;
            if (self->m_url == url)
                self->m_url = fresh;
            self->downloadZipWithURL(
                fresh, fileID,
                [self, fresh, show] {
                    if (self && self->m_url == fresh && show)
                        show();
                },
                retriesLeft - 1);
        },
        [self, url](const QVNetworkError &error) {
            QVLogDebug("获取zip下载地址失败。{}", error.localizedDescription);
            if (self && self->m_url == url)
                self->removeProgressView();
        });
}

// Each check that fails returns before the picture changes, so the previous page and its overlay
// stay on show.
void PPTView::showPage()
{
    if (!m_model)
        return;
    MessageBody &body = *m_model->messageBody;
    // The file id becomes a folder name below the caches, so it must be a single plain path
    // component.
    if (!QVZipArchive::isPlainComponent(body.fileId))
        return;
    m_pptPath = QDir(m_packages.cachesPath()).filePath(withoutExtension(body.fileId));
    // The page name comes from the message and could point out of the package: "../secret.png"
    // ends here.
    const std::optional<QString> page = QVZipArchive::pathInside(m_pptPath, body.currentItemName);
    if (!page || !QVZipArchive::isSafeEntryName(body.currentItemName))
        return;
    // The file on disk is encrypted; its plain bytes exist only in memory, and the reader finds
    // the format from them, not from the file name.
    const std::optional<QByteArray> bytes = QVCoursewarePackages::readSealed(*page);
    if (!bytes)
        return;
    QBuffer buffer;
    buffer.setData(*bytes);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    if (image.isNull())
        return;
    // The size is written into the shared message before the overlay receives that same message
    // below.
    body.width = image.width();
    body.height = image.height();
    m_imageSize = QSizeF(image.size());
    m_image = image;
    m_hasImageLayer = true;
    update();
    // Dots per metre become dots per inch. Rounding matters: 11811 * 0.0254 is 299.9994, which
    // must give 300 and not 299.
    const quint64 dpi = quint64(std::lround(image.dotsPerMeterX() * 0.0254));
    drawViewMadeOnce()->drawLineAndTextWith(m_model, dpi);
}

bool PPTView::unzipWithPath(const QString &archive, const QString &folder)
{
    return QVCoursewarePackages::unpack(archive, folder, QVCoursewarePackages::Kind::Page);
}

QStringList PPTView::downloadingZips() const
{
    return m_packages.downloading();
}

void PPTView::addProgressView()
{
    removeProgressView();
    m_progressView = new QVProgressView(rect(), this);
    m_progressView->setLable(u"正在下载课件..."_s);
    m_progressView->QWidget::show();
    m_progressView->raise();
}

void PPTView::removeProgressView()
{
    // The QPointer turns null with the deletion, and deleting null does nothing, so this may be
    // called at any time.
    delete m_progressView;
}

// QWidget's show() and hide() come through here too. The page image survives hiding; the overlay
// is made again by the next showPage.
void PPTView::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (!visible)
        removeDrawView();
}

// The largest centred fit: a 1600x900 page in a 640x480 view is scaled by 0.4 to 640x360 and
// starts at y = 60.
QRectF PPTView::imageFrame() const
{
    return WJ::RectWithAspectRatioInsideRect(m_imageSize, QRectF(rect()));
}

void PPTView::paintEvent(QPaintEvent *)
{
    if (!m_hasImageLayer || m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageFrame(), m_image);
}

void PPTView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the two children, so they follow the view's size by hand.
    if (m_drawView)
        m_drawView->setGeometry(rect());
    if (m_progressView)
        m_progressView->setGeometry(rect());
}

QVDrawView *PPTView::drawViewMadeOnce()
{
    if (!m_drawView) {
        m_drawView = new QVDrawView(this);
        m_drawView->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_drawView->setGeometry(rect());
        m_drawView->QWidget::show();
        // A new child lies above its older siblings and would cover a progress view that is
        // already there.
        if (m_progressView)
            m_progressView->raise();
    }
    return m_drawView;
}

void PPTView::removeDrawView()
{
    delete m_drawView;
}

// m_imageSize keeps the last page's size; hasImageLayer() is what tells whether a page is on show.
void PPTView::clearImageLayer()
{
    m_hasImageLayer = false;
    m_image = QImage();
    update();
}
