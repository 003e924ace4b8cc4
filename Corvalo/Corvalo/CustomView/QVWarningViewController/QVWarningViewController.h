// The modal warning dialog for failures, confirmations and hand-over images: a title, a message, an
// optional check box, an optional image (a QR code) and up to two buttons chosen by warningType:
//
//   type  confirm  cancel  closing the window runs
//   0     shown    hidden  confirm
//   1     shown    shown   cancel
//   2     shown    hidden  cancel
//   3     hidden   hidden  nothing
//   else  as the interface file has them, nothing
//
// It is modal to the presenter's window (to the application without one), without a nested event loop. The
// properties are read once, when it is presented. Its blocks never run inside the button's action or the
// close: one block per dismissal is queued on the main thread when the dialog is gone. A dialog closed with
// dismissController() runs neither block.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

namespace Ui {
class QVWarningViewController;
}
class QVSnipManaging;
class QVTextButton;
class QLabel;
class QCheckBox;

// Main thread.
class QVWarningViewController : public QWidget
{
    Q_OBJECT

public:
    explicit QVWarningViewController(QWidget *parent = nullptr);
    ~QVWarningViewController() override;

    QString titleMessage() const { return m_titleMessage; }
    void setTitleMessage(const QString &text) { m_titleMessage = text; }
    QString message() const { return m_message; }
    void setMessage(const QString &text) { m_message = text; }
    QString checkTitle() const { return m_checkTitle; }
    void setCheckTitle(const QString &text) { m_checkTitle = text; }
    QImage QRImage() const { return m_QRImage; }
    void setQRImage(const QImage &image) { m_QRImage = image; }
    QString confirmTitle() const { return m_confirmTitle; }
    void setConfirmTitle(const QString &text) { m_confirmTitle = text; }
    QString cancelTitle() const { return m_cancelTitle; }
    void setCancelTitle(const QString &text) { m_cancelTitle = text; }
    qint64 warningType() const { return m_warningType; }
    void setWarningType(qint64 type) { m_warningType = type; }

    // The confirm block gets the check box's state.
    using ConfirmBlock = std::function<void(bool checked)>;
    using CancelBlock = std::function<void()>;
    ConfirmBlock confirm() const { return m_confirm; }
    void setConfirm(ConfirmBlock block) { m_confirm = std::move(block); }
    CancelBlock cancel() const { return m_cancel; }
    void setCancel(CancelBlock block) { m_cancel = std::move(block); }

    // Loads the view from the properties and shows the dialog as a window modal to the presenter's
    // window, centred on its screen. A dialog is presented once; it deletes itself when it closes.
    void presentAsModalWindow(QWidget *presenter);
    // Closes the dialog without running either block.
    void dismissController();

    void confirmAction();
    void cancelAction();

    // The snip manager that a dialog ends a running capture through; the application installs it.
    static QVSnipManaging *snipManager();
    static void setSnipManager(QVSnipManaging *manager);

    // The outlets of the interface file.
    QWidget *titleView() const;
    QLabel *titleTextField() const;
    QLabel *messageTextField() const;
    QCheckBox *checkButton() const;
    QLabel *imageView() const;
    QVTextButton *confirmButton() const;
    QVTextButton *cancelButton() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape closes the dialog as its window's close button does.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void viewDidLoad();
    void windowWillClose();
    void answer(std::function<void()> block);

    Ui::QVWarningViewController *m_ui;
    QString m_titleMessage, m_message, m_checkTitle, m_confirmTitle, m_cancelTitle;
    QImage m_QRImage;
    qint64 m_warningType = 0;
    ConfirmBlock m_confirm;
    CancelBlock m_cancel;
    bool m_presented = false;
    bool m_answered = false;
    // Queued once the dialog is gone.
    std::function<void()> m_pendingBlock;
};
