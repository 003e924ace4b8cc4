/*
 * Builds a strip of image buttons from one table and reports the tag of the pressed one to a
 * callback. The constructor fills the buttons and their icons in step, so that an index means the
 * same in both lists, and onToolClick relies on this to put the tool icons back before it calls
 * out.
 */
#include "ToolContainer.h"

#include "ImageButton.h"
#include "SnipUtil.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace QVSnip {

namespace {
struct ToolEntry
{
    int tag;
    const char *asset;
};
// Bar order.
constexpr ToolEntry kTools[] = {
    {2, "ScreenCapture_toolbar_rect_ineffect"},  {3, "ScreenCapture_toolbar_ellipse_ineffect"},
    {4, "ScreenCapture_toolbar_arrow_ineffect"}, {5, "ScreenCapture_toolbar_pen_ineffect"},
    {6, "ScreenCapture_toolbar_text_ineffect"},  {0, "ScreenCapture_toolbar_cross_normal"},
    {1, "ScreenCapture_toolbar_tick_normal"},
};
// The annotation tools must stay the first five entries of the table. The named accessors in the
// header also go by position, so reordering the table changes what they return.
constexpr int kToolButtons = 5;
} // namespace

QImage ToolContainer::iconNamed(const QString &name)
{
    return QImage(QStringLiteral(":/assets/") + name);
}

ToolContainer::ToolContainer(QWidget *parent) : QWidget(parent)
{
    for (const ToolEntry &entry : kTools) {
        const QImage icon = iconNamed(QLatin1String(entry.asset));
        ImageButton *button = SnipUtil::createButton(icon, QImage());
        // The bar becomes the parent and thereby deletes the button with itself.
        button->setParent(this);
        button->setTag(entry.tag);
        connect(button, &ImageButton::pressed, this, &ToolContainer::onToolClick);
        // The buttons' places do not depend on the bar's size: 10 + 35 * i along, 7 points apart.
        button->setGeometry(10 + 35 * int(m_tools.size()), 0, 28, 26);
        m_icons.append(icon);
        m_tools.append(button);
    }
}

void ToolContainer::onToolClick(ImageButton *sender)
{
    // No button shows a chosen state.
    for (int i = 0; i < kToolButtons; ++i)
        m_tools[i]->setImage(m_icons[i]);
    // Calling an empty std::function would throw, so a bar without a callback ignores the press.
    if (m_toolClick)
        m_toolClick(sender->tag());
}

void ToolContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), 3, 3);
    // The clip is what rounds the corners, since the fill covers the full rectangle.
    painter.setClipPath(rounded);
    painter.fillRect(rect(), QColor::fromRgbF(1, 1, 1, 0.3f));
}

void ToolContainer::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

} // namespace QVSnip
