// A platform-style push button that shows one picture, scaled down to fit and centred, instead of a
// bezel and title. Pressing and clicking behave as QPushButton's; a subclass may refuse the action.
#pragma once

#include <QPixmap>
#include <QPushButton>

// Main thread.
class QVPictureButton : public QPushButton
{
    Q_OBJECT

public:
    explicit QVPictureButton(QWidget *parent = nullptr);

    QPixmap shownImage() const { return m_shownImage; }

    // Whether a click may send the action; QPushButton's own clicks are refused while it answers NO.
    virtual bool isActionAllowed() const { return true; }
    // Emits clicked() when the action is allowed; answers whether it did.
    bool sendAction();

protected:
    void showImage(const QPixmap &image);
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QPixmap m_shownImage;
};
