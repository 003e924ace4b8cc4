// The classroom's drawn pop-up button: a filled, bordered, rounded rectangle with the selected item's
// title (and image) in its own colours and an arrow image at its right. Its menu opens only while
// isOK() is YES, code cannot select by index or tag, and the pointing hand shows only while the
// lesson is live.
#pragma once

#include <QColor>
#include <QComboBox>

// Main thread.
class QVPopUpButton : public QComboBox
{
    Q_OBJECT

public:
    explicit QVPopUpButton(QWidget *parent = nullptr);

    // Called by window code after setupUi: the title colour and the hover area.
    void awakeFromUi();
    bool hasHoverArea() const { return m_hasArea; }

    // Unset values (an invalid colour, an empty name) read as their defaults, kept once read.
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    // The border colour defaults to the fill colour as it is when first read.
    QColor bColor() const;
    void setBColor(const QColor &color) { m_bColor = color; }
    QColor titleColor() const;
    void setTitleColor(const QColor &color) { m_titleColor = color; }
    QString imagePopUp() const;
    void setImagePopUp(const QString &name) { m_imagePopUp = name; }

    bool isOK() const { return m_isOK; }
    void setIsOK(bool ok) { m_isOK = ok; }

    // Selection from code is ignored: only the user's choice in the menu selects.
    void selectItemAtIndex(int index);
    bool selectItemWithTag(qint64 tag);

    // Where the drawing puts the arrow image, in widget coordinates.
    QRectF arrowRect() const;
    // Where the drawing puts the selected item's title; empty when it has none.
    QRectF titleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    mutable QColor m_backgroundColor, m_bColor, m_titleColor;
    mutable QString m_imagePopUp;
    bool m_isOK = true;
    bool m_hasArea = false;
};
