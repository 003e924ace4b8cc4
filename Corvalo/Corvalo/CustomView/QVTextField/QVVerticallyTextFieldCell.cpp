/*
 * Works out a text rectangle and turns its left and right edges into QLineEdit margins. These
 * depend on the width and the font, so placeText() runs at construction and again on resize and
 * font change events.
 */
#include "Corvalo/CustomView/QVTextField/QVVerticallyTextFieldCell.h"

#include <QEvent>
#include <QFontMetricsF>

QRectF qvVerticallyCentredTextRect(const QSizeF &frame, std::optional<double> fontHeight)
{
    const double w = frame.width();
    const double h = frame.height();
    if (!fontHeight)
        return {5, h / 2, w - 10, 0};
    // A field 30 high with a font 16 high gives y 7; a font taller than the field gives a negative
    // y.
    return {5, (h - *fontHeight) / 2, w - 10, *fontHeight};
}

QVVerticallyTextFieldCell::QVVerticallyTextFieldCell(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    // The caret takes the text colour: black.
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
    placeText();
}

QRectF QVVerticallyTextFieldCell::textRect() const
{
    return qvVerticallyCentredTextRect(QSizeF(size()), QFontMetricsF(font()).height());
}

void QVVerticallyTextFieldCell::placeText()
{
    // QLineEdit centres its line vertically itself and adds 2 points on each side of the margins.
    constexpr double lineEditInset = 2;
    const QRectF text = textRect();
    // In a field 200 wide the text runs from 5 to 195, so both margins are 3 and the line edit's
    // own 2 makes up the rest.
    setTextMargins(qRound(text.left() - lineEditInset), 0, qRound(width() - text.right() - lineEditInset), 0);
}

void QVVerticallyTextFieldCell::resizeEvent(QResizeEvent *event)
{
    placeText();
    QLineEdit::resizeEvent(event);
}

void QVVerticallyTextFieldCell::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        placeText();
    QLineEdit::changeEvent(event);
}

QVVerticallySecureTextFieldCell::QVVerticallySecureTextFieldCell(QWidget *parent)
    : QVVerticallyTextFieldCell(parent)
{
    setEchoMode(QLineEdit::Password);
}
