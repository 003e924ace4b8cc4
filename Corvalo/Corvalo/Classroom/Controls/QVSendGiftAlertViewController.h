// The gift pop-over: a frameless child of the classroom view with an arrow pointing down at the
// gift button, stating the price and offering the sure button. A click anywhere outside it
// closes it (after asking the delegate).
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class QVSendGiftAlertViewControllerDelegate
{
public:
    virtual ~QVSendGiftAlertViewControllerDelegate() = default;
    // Main thread.
    virtual void sureSendGift() = 0;
    virtual bool popoverShouldClose() { return true; }
};

// Main thread.
class QVSendGiftAlertViewController final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 200, kHeight = 110, kArrow = 10;

    explicit QVSendGiftAlertViewController(QWidget *parent);
    ~QVSendGiftAlertViewController() override;

    void setDelegate(QVSendGiftAlertViewControllerDelegate *delegate) { m_delegate = delegate; }
    // The label's rich text, built from escaped parts; the price in red.
    static QString alertText(qint64 price);
    // Shows it above `anchor` (a widget inside the parent), its arrow at the anchor's centre.
    void showAt(QWidget *anchor, qint64 price);
    void closePopover();
    // The sure button's action: the delegate's sureSendGift.
    void SureSendGift();

    QLabel *alertLabel() const { return m_alertLabel; }
    QPushButton *sureBtn() const { return m_sureBtn; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVSendGiftAlertViewControllerDelegate *m_delegate = nullptr;
    QLabel *m_alertLabel;
    QPushButton *m_sureBtn;
    int m_arrowX = kWidth / 2;
};
