/*
 * Shows a warning dialog and delivers its single answer after it has gone. Presenting it fills the
 * controls from the properties, connects the buttons and opens the window. A button, Escape and
 * the window's close button all end in answer(), which stores at most one block and closes the
 * dialog. Closing deletes the dialog, and the destructor queues the stored block. The flag
 * m_answered keeps these paths from answering twice.
 */
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"

#include "ui_QVWarningViewController.h"

#include "Corvalo/Base/QVWindowPlacement.h"
#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/Common/QVWeakDelegate.h"
#include "Corvalo/CustomView/QVButton/QVTextButton.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVSnipManaging.h"
#include "UIKit/NSButton/NSButton+WJCommon.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

QVWarningViewController::QVWarningViewController(QWidget *parent)
    : QWidget(parent), m_ui(new Ui::QVWarningViewController)
{
    m_ui->setupUi(this);
    // Only possible after setupUi(), which creates the buttons.
    m_ui->confirmButton->awakeFromUi();
    m_ui->cancelButton->awakeFromUi();
}

QVWarningViewController::~QVWarningViewController()
{
    // The block is tied to qApp because this object is about to vanish, and it runs in a later
    // turn of the event loop. After dismissController(), or if the dialog was never answered, it
    // is empty and nothing is queued.
    if (m_pendingBlock)
        QMetaObject::invokeMethod(qApp, std::move(m_pendingBlock), Qt::QueuedConnection);
    delete m_ui;
}

namespace {
// One slot for all dialogs, made on first use. It starts without a manager, so users of
// snipManager() test for null.
QVWeakDelegate<QVSnipManaging> &installedSnipManager()
{
    static QVWeakDelegate<QVSnipManaging> manager;
    return manager;
}
} // namespace

QVSnipManaging *QVWarningViewController::snipManager()
{
    return installedSnipManager().get();
}

void QVWarningViewController::setSnipManager(QVSnipManaging *manager)
{
    installedSnipManager().reset(manager);
}

QWidget *QVWarningViewController::titleView() const
{
    return m_ui->titleView;
}
QLabel *QVWarningViewController::titleTextField() const
{
    return m_ui->titleTextField;
}
QLabel *QVWarningViewController::messageTextField() const
{
    return m_ui->messageTextField;
}
QCheckBox *QVWarningViewController::checkButton() const
{
    return m_ui->checkButton;
}
QLabel *QVWarningViewController::imageView() const
{
    return m_ui->imageView;
}
QVTextButton *QVWarningViewController::confirmButton() const
{
    return m_ui->confirmButton;
}
QVTextButton *QVWarningViewController::cancelButton() const
{
    return m_ui->cancelButton;
}

// Must run once only: a second run would connect the buttons again and call their actions twice
// per click. The guard in presentAsModalWindow() sees to that.
void QVWarningViewController::viewDidLoad()
{
    // A running screen snip ends without a result before the dialog shows.
    if (auto *snip = snipManager(); snip && snip->isWorking())
        snip->endCapture(QImage());

    QVTextButton *confirmButton = m_ui->confirmButton;
    // An empty title leaves the button with the text from the interface file. The same goes for
    // the cancel button.
    if (!WJ::wj_isEmpty(m_confirmTitle))
        confirmButton->setTitle(m_confirmTitle);
    confirmButton->setTextOnColor(QVControl::hexColor(u"0xFFFFFF"_s));
    confirmButton->setBorderOnColor(QVControl::hexColor(u"0x1e93fa"_s));
    confirmButton->setOnBlackColor(QVControl::hexColor(u"0x1e93fa"_s));

    QVTextButton *cancelButton = m_ui->cancelButton;
    if (!WJ::wj_isEmpty(m_cancelTitle))
        cancelButton->setTitle(m_cancelTitle);
    cancelButton->setTextOffColor(QVControl::hexColor(u"0x1e93fa"_s));
    cancelButton->setBorderOffColor(QVControl::hexColor(u"0x1e93fa"_s));
    cancelButton->setOffBlackColor(QVControl::hexColor(u"0xFFFFFF"_s));

    m_ui->titleView->setAutoFillBackground(true);
    QPalette band = m_ui->titleView->palette();
    band.setColor(QPalette::Window, QVControl::hexColor(u"0xedf0f5"_s));
    m_ui->titleView->setPalette(band);

    // An empty text hides its label, so that the layout gives it no room when the dialog is sized.
    const bool hasTitle = !WJ::wj_isEmpty(m_titleMessage);
    m_ui->titleTextField->setHidden(!hasTitle);
    if (hasTitle)
        m_ui->titleTextField->setText(m_titleMessage);
    const bool hasMessage = !WJ::wj_isEmpty(m_message);
    m_ui->messageTextField->setHidden(!hasMessage);
    if (hasMessage)
        m_ui->messageTextField->setText(m_message);

    const bool hasCheck = !WJ::wj_isEmpty(m_checkTitle);
    m_ui->checkButton->setHidden(!hasCheck);
    if (hasCheck) {
        m_ui->checkButton->setText(m_checkTitle);
        WJ::setTitleTextColor(m_ui->checkButton, QVControl::hexColor(u"0x999999"_s));
    }

    m_ui->imageView->setHidden(m_QRImage.isNull());
    if (!m_QRImage.isNull()) {
        // The label's maximum size is the box to fit into, with the proportions kept: in a box of
        // 100 by 100, an image of 200 by 100 becomes 100 by 50. Smaller images are enlarged to fit
        // as well.
        const QSize box = m_ui->imageView->maximumSize();
        m_ui->imageView->setPixmap(
            QPixmap::fromImage(m_QRImage.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }

    switch (m_warningType) {
    case 0:
    case 2:
        confirmButton->setHidden(false);
        cancelButton->setHidden(true);
        break;
    case 1:
        confirmButton->setHidden(false);
        cancelButton->setHidden(false);
        break;
    case 3:
        confirmButton->setHidden(true);
        cancelButton->setHidden(true);
        break;
    default:
        break;
    }

    connect(confirmButton, &QVTextButton::clicked, this, &QVWarningViewController::confirmAction);
    connect(cancelButton, &QVTextButton::clicked, this, &QVWarningViewController::cancelAction);
}

void QVWarningViewController::presentAsModalWindow(QWidget *presenter)
{
    // A second call does nothing, even with another presenter.
    if (m_presented)
        return;
    m_presented = true;
    // Comes before adjustSize() below, because the texts and hidden controls decide the final
    // size.
    viewDidLoad();
    // Titled and closable, neither resizable nor minimisable; the header band carries the title.
    QWidget *owner = presenter ? presenter->window() : nullptr;
    // Makes the presenter's window the parent, so the dialog is deleted along with it; if it is
    // still unanswered then, no block runs. Changing the parent hides a widget, so show() has to
    // come after this.
    setParent(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(u"晴川网校"_s);
    setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    // Closing leads to the destructor and so to the queued block. Callers must not use the dialog
    // once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // Laid out before it is placed and shown, so that it opens at its final size.
    adjustSize();
    QVWindowPlacement::centreOnOpener(this, QVWindowPlacement::openerOf(this, owner));
    show();
}

// The first answer wins and later ones are ignored. The flag is set before close(), because
// close() leads to closeEvent(), which would otherwise answer again from the type table.
void QVWarningViewController::answer(std::function<void()> block)
{
    if (m_answered)
        return;
    m_answered = true;
    m_pendingBlock = std::move(block);
    close();
}

void QVWarningViewController::confirmAction()
{
    // Read now, because the check box no longer exists when the block runs.
    const bool checked = m_ui->checkButton->isChecked();
    ConfirmBlock block = m_confirm;
    // Wraps the block only if there is one. A lambda around an empty block would itself count as
    // non-empty, and calling it would throw.
    answer(block ? std::function<void()>([block, checked] { block(checked); }) : std::function<void()>());
}

void QVWarningViewController::cancelAction()
{
    answer(m_cancel);
}

void QVWarningViewController::dismissController()
{
    // An empty block still counts as an answer, so closeEvent() does not go on to the type table.
    answer({});
}

// Runs from closeEvent(), so the close() inside answer() comes while the window is already closing
// and Qt does not start a second close. For type 0 the check box's state is passed on just as with
// the button.
void QVWarningViewController::windowWillClose()
{
    switch (m_warningType) {
    case 0:
        confirmAction();
        break;
    case 1:
    case 2:
        cancelAction();
        break;
    default:
        dismissController();
        break;
    }
}

void QVWarningViewController::closeEvent(QCloseEvent *event)
{
    // The title bar's close button: answer by the type table.
    if (!m_answered)
        windowWillClose();
    QWidget::closeEvent(event);
}

void QVWarningViewController::keyPressEvent(QKeyEvent *event)
{
    // Only Escape without modifiers closes the dialog; Shift+Escape, for one, goes to the base
    // class.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // Uses close() and not dismissController(), so the block for the dialog's type still runs.
    close();
}

void QVWarningViewController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QVControl::hexColor(u"0xFFFFFF"_s));
}
