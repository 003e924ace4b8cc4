// The window of the client's main windows: no system title bar, its own close, minimise and zoom buttons
// that light up together, close-to-quit, and no buttons in full screen. It opens centred on the screen
// of the window that opened it, is never smaller than its content's layout allows, and a resizable one
// is resized from a band along its edges.
#pragma once

#include <QPointer>
#include <QWidget>

class QVTitleButton;

// Main thread.
class QVWindow : public QWidget
{
    Q_OBJECT
public:
    explicit QVWindow(QWidget *parent = nullptr);
    ~QVWindow() override;

    // The controller's view fills the window below the title buttons; the window owns it.
    void setContentController(QWidget *controller);
    QWidget *contentController() const { return m_content; }

    // The window the user works in: the one activated or shown last.
    static QVWindow *mainWindow();
    // The last window made: its buttons follow the shared hover flag.
    static QVWindow *lastLoadedWindow();

    // The hover flag that all three buttons of the last loaded window share.
    static bool isHover();
    void setIsHover(bool hover);
    void setTitleButtonsNeedDisplay();
    // Asks the application to quit; the quit question applies.
    void terminate();
    void miniaturize();
    void toggleFullScreen();

    void setButtonHidden(bool hidden);
    bool buttonHidden() const { return m_buttonsHidden; }

    QVTitleButton *closeButton() const { return m_closeTitleButton; }
    QVTitleButton *minButton() const { return m_minTitleButton; }
    QVTitleButton *maxButton() const { return m_maxTitleButton; }

    // The strip along the top edge by which the window can be dragged.
    static constexpr int dragAreaHeight = 40;
    // The band along each edge from which a resizable window is resized.
    static constexpr int resizeBandWidth = 6;
    // The edges a press at `position` (window coordinates) resizes; none for a fixed-size, maximised or
    // full-screen window.
    Qt::Edges resizeEdgesAt(const QPoint &position) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void awakeFromNib();
    void placeTitleButtons();
    // The window's own mouse events, before any child sees them: the resize band.
    bool resizeBandEvent(QEvent *event);

    QPointer<QWidget> m_content;
    QWidget *m_hoverArea = nullptr;
    QVTitleButton *m_closeTitleButton = nullptr;
    QVTitleButton *m_minTitleButton = nullptr;
    QVTitleButton *m_maxTitleButton = nullptr;
    bool m_buttonsHidden = false;
    QPoint m_dragOffset;
    bool m_manualDrag = false;
    bool m_placed = false;
    bool m_bandCursor = false;
};
