// A push button that draws itself: a rounded fill, then its icon and title centred together, in
// the colours given for enabled and disabled. It stands where a button would otherwise need a style
// sheet of its own, which costs a style sheet style to polish and draw it with.
#pragma once

#include <QColor>
#include <QPushButton>

// Main thread.
class QVFilledButton : public QPushButton
{
    Q_OBJECT

public:
    explicit QVFilledButton(const QString &title = QString(), QWidget *parent = nullptr);

    struct Colors
    {
        QColor fill = Qt::transparent;
        QColor text = Qt::black;
    };
    void setColors(const Colors &enabled, const Colors &disabled);
    void setColors(const Colors &always) { setColors(always, always); }
    void setCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Colors m_enabled;
    Colors m_disabled;
    qreal m_radius = 0;
};
