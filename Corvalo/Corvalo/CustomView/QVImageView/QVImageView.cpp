/*
 * Forwards pointer events on a chat picture to a click signal, a hover cursor and a context menu,
 * whose two entries copy the picture or save its file. Copying encodes the shown image anew as
 * PNG, while saving takes the downloaded bytes from the loader's cache, so the two results can
 * differ in format. Hover feedback needs a picture address and a connected clicked() signal.
 * Saving runs in two stages: saveToDisk() opens a panel and returns, and the chosen path later
 * reaches writeCachedBytes(), then the revealer.
 */
#include "Corvalo/CustomView/QVImageView/QVImageView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/Common/QVFileReveal.h"
#include "Corvalo/CustomView/ImageLoader/QVImageFormat.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "QVLog.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// Function-local static, created on first use and shared by all views, so setFileRevealer() acts
// on every one of them.
QVImageView::Revealer &fileRevealer()
{
    static QVImageView::Revealer revealer = QVRevealInFileManager;
    return revealer;
}

} // namespace

QVImageView::QVImageView(QWidget *parent) : QVWebImageView(parent)
{
    // ClickFocus keeps the view out of the Tab order; focus comes from a click or from the
    // setFocus() call in enterEvent().
    setFocusPolicy(Qt::ClickFocus);
}

void QVImageView::setFileRevealer(Revealer revealer)
{
    // An empty function restores the default, so the stored revealer can be called without a
    // check.
    fileRevealer() = revealer ? std::move(revealer) : Revealer(QVRevealInFileManager);
}

QVImageLoader &QVImageView::loader() const
{
    return m_loader ? *m_loader : QVImageLoader::sharedLoader();
}

bool QVImageView::hasAction()
{
    // The view counts as clickable only while something is connected to clicked(); without a
    // connection it gets neither the hand nor the signal.
    return isSignalConnected(QMetaMethod::fromSignal(&QVImageView::clicked));
}

bool QVImageView::hoverApplies()
{
    return !QVControl::isAbnormal() && !imageURL().isEmpty() && hasAction();
}

void QVImageView::enterEvent(QEnterEvent *event)
{
    QVWebImageView::enterEvent(event);
    // This hover area reports whether or not the window is key.
    if (!hoverApplies())
        return;
    QVControl::setPointingHandCursor(this);
    // As first responder the view takes the menu's "复制".
    setFocus(Qt::OtherFocusReason);
}

void QVImageView::leaveEvent(QEvent *event)
{
    QVWebImageView::leaveEvent(event);
    if (!hoverApplies())
        return;
    if (QWidget *focused = window()->focusWidget())
        focused->clearFocus();
    QVControl::setArrowCursor(this);
}

void QVImageView::mousePressEvent(QMouseEvent *event)
{
    // Accepting keeps the press from the parent widget and makes the matching release arrive here.
    event->accept();
    if (event->button() == Qt::RightButton && !imageURL().isEmpty())
        showMenu(event->globalPosition().toPoint());
}

void QVImageView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && hasAction())
        emit clicked();
}

void QVImageView::showMenu(const QPoint &globalPos)
{
    delete m_menu;
    m_menu = new QMenu(u"Menu"_s, this);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *save = m_menu->addAction(u"保存到本地"_s, this, &QVImageView::saveToDisk);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QAction *copy = m_menu->addAction(u"复制"_s, this, &QVImageView::copyImage);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // The first item lies at the click point.
    m_menu->popup(globalPos, save);
}

void QVImageView::copyImage()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A picture that can't be encoded, such as a null one, ends here and leaves the clipboard as
    // it was.
    if (!image().save(&buffer, "PNG"))
        return;
    auto *mime = new QMimeData;
    mime->setData(u"image/png"_s, png);
    // The clipboard takes ownership of the mime object.
    QGuiApplication::clipboard()->setMimeData(mime);
}

void QVImageView::saveToDisk()
{
    const QString address = imageURL();
    if (address.isEmpty())
        return;
    // Without cached bytes no panel opens; nothing is downloaded for the save.
    const auto bytes = loader().cachedData(address);
    if (!bytes)
        return;
    // The extension follows the bytes themselves, not the ending of the address.
    const QString extension = qvImageFileExtension(qvImageFormatOfData(*bytes));

    auto *panel = new QFileDialog(window());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setNameFilter(u"*."_s + extension);
    panel->setDefaultSuffix(extension);
    panel->setWindowModality(Qt::WindowModal);
    // Passing this as context drops the connection if the view is destroyed while the panel is
    // still open.
    connect(panel, &QFileDialog::fileSelected, this, [this, extension](const QString &chosen) {
        // With extension "png", "a.PNG" stays as it is, while "a.jpg" becomes "a.jpg.png".
        QString path = chosen;
        // Only the one file type is allowed.
        if (QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) != 0)
            path += u'.' + extension;
        if (writeCachedBytes(path))
            fileRevealer()(path);
    });
    panel->open();
}

bool QVImageView::writeCachedBytes(const QString &path)
{
    // The cache is asked again at this point, so an entry dropped while the panel was open gives
    // false and nothing is revealed.
    const auto bytes = loader().cachedData(imageURL());
    if (imageURL().isEmpty() || !bytes)
        return false;
    // QSaveFile replaces the target only in commit(); a failed open, a short write or a failed
    // commit leaves an existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        QVLogWarn("saving the image failed: {}", file.errorString());
        return false;
    }
    return true;
}
