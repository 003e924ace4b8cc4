// Bases of the client's controllers: QVViewController for full windows, QVModalViewController for
// controllers shown as modal windows.
#pragma once

#include <QWidget>

// Main thread. A controller is its view: viewDidLoad runs once, when the view is first shown or when
// loadView() is called after the view's own set-up (setupUi).
class QVViewController : public QWidget
{
    Q_OBJECT
public:
    explicit QVViewController(QWidget *parent = nullptr);

    // Runs viewDidLoad once.
    void loadView();
    bool isViewLoaded() const { return m_viewLoaded; }

protected:
    // White background.
    virtual void viewDidLoad();
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}

    void showEvent(QShowEvent *event) override;

private:
    bool m_viewLoaded = false;
};

// Shown as a modal window that can be closed but not minimised or resized, without a title, with a taller
// title area, and with no field focused when it opens.
class QVModalViewController : public QVViewController
{
    Q_OBJECT
public:
    explicit QVModalViewController(QWidget *parent = nullptr);

    // Shows the controller as a window modal to the given one (application-modal without one).
    void presentAsModalWindow(QWidget *presenter);
    // Closes the controller's window.
    void dismiss();

    // The empty space above the content that the original's toolbar gave the title area.
    static constexpr int titleAreaHeight = 38;

protected:
    void viewWillAppear() override;
    void viewDidAppear() override;
};
