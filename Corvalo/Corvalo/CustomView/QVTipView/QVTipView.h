// The transient tip: a short white text on a half-transparent black capsule, centred over a host
// view, that removes itself after three seconds, also while a menu or a modal dialog runs.
//
// A tip belongs to its host once shown and deletes itself when dismissed: keep it in a QPointer.
#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

// Main thread.
class QVTipView : public QWidget
{
    Q_OBJECT

public:
    explicit QVTipView(QWidget *parent = nullptr);
    ~QVTipView() override;

    QString tipText() const { return m_tipText; }
    void setTipText(const QString &text) { m_tipText = text; }

    // Shows the tip over the view, or over the active window when there is none.
    void showWithView(QWidget *host);
    void showTip() { showWithView(nullptr); }
    // Stops the timer and removes the tip; it deletes itself.
    void dismiss();

    // Where the capsule and the text go in a host of that size for a text that wide, in Qt's
    // coordinates: the text 18 high and centred, the capsule 30 wider on each side and 38 high.
    struct Layout
    {
        QRectF capsule, text;
    };
    static Layout layoutFor(const QSizeF &host, double textWidth);

    // The capsule and the label, in the tip's coordinates (the host's bounds).
    QRectF backgroudLayer() const { return m_backgroudLayer; }
    QLabel *tipTextField() const { return m_tipTextField; }
    QTimer *timer() const { return m_timer; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_tipText;
    QRectF m_backgroudLayer;
    QLabel *m_tipTextField = nullptr;
    QTimer *m_timer = nullptr;
};
