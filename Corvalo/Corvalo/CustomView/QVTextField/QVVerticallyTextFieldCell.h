// Single-line fields whose text sits on a vertically centred line with a 5-point inset, so that the
// text, the caret and the selection share that line; one for plain text, one for secure entry.
#pragma once

#include <optional>
#include <QLineEdit>
#include <QRectF>

// Any thread. For a field of size W x H and a font whose bounding box is h high: x 5,
// y (H - h) / 2, width W - 10, height h. Without a font: y H / 2 and height 0.
QRectF qvVerticallyCentredTextRect(const QSizeF &frame, std::optional<double> fontHeight);

// Main thread.
class QVVerticallyTextFieldCell : public QLineEdit
{
    Q_OBJECT

public:
    explicit QVVerticallyTextFieldCell(QWidget *parent = nullptr);

    QRectF textRect() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeText();
};

// Main thread.
class QVVerticallySecureTextFieldCell : public QVVerticallyTextFieldCell
{
    Q_OBJECT

public:
    explicit QVVerticallySecureTextFieldCell(QWidget *parent = nullptr);
};
