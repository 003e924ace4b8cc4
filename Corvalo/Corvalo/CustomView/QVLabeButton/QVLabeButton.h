// A text label that acts as a link-like button (the side list's tabs): blue while selected, the
// pointing hand over its drawn text, and its action on release. Its own enabled flag keeps the hover
// cursor working while it blocks the action.
#pragma once

#include <QLabel>
#include <QRect>

// Main thread.
class QVLabeButton : public QLabel
{
    Q_OBJECT

public:
    explicit QVLabeButton(QWidget *parent = nullptr);
    explicit QVLabeButton(const QString &text, QWidget *parent = nullptr);

    bool isSelect() const { return m_isSelect; }
    void setIsSelect(bool select);

    void setStringValue(const QString &value) { setText(value); }

    bool isLabelEnabled() const { return m_labelEnabled; }
    void setLabelEnabled(bool enabled) { m_labelEnabled = enabled; }

    // The hover area: grows to a drawn rectangle that is wider or taller, never shrinks.
    QRect area() const { return m_area; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void hoverTo(bool inside);

    bool m_isSelect = false;
    bool m_labelEnabled = true;
    bool m_hasArea = false;
    bool m_inside = false;
    QRect m_area;
};
