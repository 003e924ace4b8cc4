/*
 * Turns a role number into a text and a colour, and paints the label's text over a rounded fill of
 * that colour. setType() chooses both and keeps the colour in m_layerBackground for paintEvent();
 * until it is called the fill is transparent.
 */
#include "Corvalo/CustomView/QVTagTextField/QVTagTextField.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

QVTagTextField::QVTagTextField(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

void QVTagTextField::awakeFromUi()
{
    m_cornerRadius = 2;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setType(0);
}

QColor QVTagTextField::teacherColor() const
{
    // The default is stored on first read, which is why the member is mutable. Setting an invalid
    // colour brings the default back.
    if (!m_teacherColor.isValid())
        m_teacherColor = QVControl::hexColor(u"0x1e93fa"_s);
    return m_teacherColor;
}

QColor QVTagTextField::studentColor() const
{
    if (!m_studentColor.isValid())
        m_studentColor = QVControl::hexColor(u"0x76bf04"_s);
    return m_studentColor;
}

QColor QVTagTextField::unknownColor() const
{
    // The platform's grey: white level 0.5.
    if (!m_unknownColor.isValid())
        m_unknownColor = QColor(128, 128, 128);
    return m_unknownColor;
}

void QVTagTextField::setType(qint64 type)
{
    // Kept as given, so type() can return 9 while the tag shows the default text.
    m_type = type;
    switch (type) {
    case 1:
        setText(u"老师"_s);
        m_layerBackground = teacherColor();
        break;
    case 2:
        setText(u"学员"_s);
        m_layerBackground = studentColor();
        break;
    case 3:
        setText(u"体验"_s);
        m_layerBackground = studentColor();
        break;
    case 4:
        setText(u"旁听"_s);
        m_layerBackground = studentColor();
        break;
    default:
        setText(u"未知"_s);
        m_layerBackground = unknownColor();
        break;
    }
    // Setting the same type after a colour change leaves the text equal, so the repaint cannot be
    // left to setText().
    update();
}

void QVTagTextField::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before QLabel opens its own, as a widget takes one
        // active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.fillPath(shape, m_layerBackground);
    }
    QLabel::paintEvent(event);
}
