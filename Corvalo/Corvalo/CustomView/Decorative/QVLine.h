// A thin separator: a box whose border is all there is to see.
#pragma once

#include <QColor>
#include <QWidget>

// Main thread.
class QVLine : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)

public:
    explicit QVLine(QWidget *parent = nullptr);

    // Called by window code after setupUi: the hairline border of the interface file's lines.
    void awakeFromUi();

    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_borderWidth = 1;
    QColor m_borderColor;
};
