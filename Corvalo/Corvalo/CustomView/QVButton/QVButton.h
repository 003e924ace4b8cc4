// The base push button of the windows: pointing hand on hover, no highlight, action on release.
#pragma once

#include <QPushButton>

// Main thread.
class QVButton : public QPushButton
{
    Q_OBJECT

public:
    explicit QVButton(QWidget *parent = nullptr);
    explicit QVButton(const QString &title, QWidget *parent = nullptr);

    // Called by window code after setupUi for a button that comes from an interface file.
    virtual void awakeFromUi();

    // Whether a release sends the action; a subclass may keep its own flag.
    virtual bool isActionEnabled() const;

    // Emits clicked() when the action is enabled; answers whether it did.
    virtual bool sendAction();

signals:
    // A click released while the action is disabled: the action was not sent.
    void clickRefused();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};
