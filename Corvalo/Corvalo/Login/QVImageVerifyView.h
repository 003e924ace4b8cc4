// The picture captcha laid over the login window after a refused code request: a picture of
// characters from the account service (click for a new one), a field for them, an error mark, a
// confirm and a close button, over the window dimmed to 70 % black. Clicks stop here.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVLoginRequests;
class QVTextButton;

// Main thread.
class QVImageVerifyView : public QWidget
{
    Q_OBJECT

public:
    // Asks for the first picture at once.
    explicit QVImageVerifyView(QVLoginRequests &requests, QWidget *parent = nullptr);

    // Gets the typed answer; set by the login window.
    using ConfirmBlock = std::function<void(const QString &answer)>;
    void setConfirm(ConfirmBlock block) { m_confirm = std::move(block); }

    // A new picture into the picture button.
    void updateImage();
    // Hands a non-blank answer to the confirm block; the button stays disabled until error().
    void confirmAction();
    // Removes the view (the close button).
    void closeAction();
    // The service refused the answer: the error mark shows and confirm works again.
    void error();

    QPushButton *image() const { return m_image; }
    QWidget *inputTextView() const { return m_inputTextView; }
    QLineEdit *inputText() const { return m_inputText; }
    QLabel *icon() const { return m_icon; }
    QVTextButton *confirmButton() const { return m_confirmButton; }
    QPushButton *closeButton() const { return m_closeButton; }

signals:
    // Before the view removes itself through the close button.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void awakeFromNib();
    void showPicture(const QByteArray &bytes);

    QVLoginRequests &m_requests;
    ConfirmBlock m_confirm;
    QWidget *m_panel = nullptr;
    QPushButton *m_image = nullptr;
    QWidget *m_inputTextView = nullptr;
    QLineEdit *m_inputText = nullptr;
    QLabel *m_icon = nullptr;
    QVTextButton *m_confirmButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};
