/*
 * Checks small labels and decorative widgets against fixed values: texts, colours, cursors, clicks
 * and line widths. A widget is driven through its setters, awakeFromUi or sent mouse events, then
 * read back through getters and, where painting matters, through single pixels of a rendered
 * image. Several tests turn on when a change takes effect, such as a new colour that waits for the
 * next setType.
 */
#include "ControlTestSupport.h"

#include "Corvalo/CustomView/Decorative/QVHeadView.h"
#include "Corvalo/CustomView/Decorative/QVLine.h"
#include "Corvalo/CustomView/Decorative/QVRoundImageView.h"
#include "Corvalo/CustomView/QVLabeButton/QVLabeButton.h"
#include "Corvalo/CustomView/QVTagTextField/QVTagTextField.h"

#include <QSignalSpy>

using namespace ControlTest;
using namespace Qt::StringLiterals;

TEST(QVTagTextFieldTest, RoleTable)
{
    const QColor blue(0x1e, 0x93, 0xfa), green(0x76, 0xbf, 0x04), grey(128, 128, 128);
    struct Case
    {
        qint64 type;
        const char *text;
        QColor background;
    };
    // Types 1 to 4 are the known roles; 0, 5 and -1 lie outside that range on either side and fall
    // back to the grey tag.
    const Case cases[] = {
        {1, "老师", blue}, {2, "学员", green}, {3, "体验", green}, {4, "旁听", green},
        {0, "未知", grey}, {5, "未知", grey},  {-1, "未知", grey},
    };
    QWidget host;
    QVTagTextField tag(&host);
    tag.resize(40, 20);
    tag.awakeFromUi();
    EXPECT_EQ(tag.text(), u"未知"_s);
    EXPECT_EQ(tag.layerCornerRadius(), 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        tag.setType(c.type);
        EXPECT_EQ(tag.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(tag.layerBackgroundColor(), c.background);
        // Two pixels from the left at half height: near the edge to keep away from the text, yet
        // clear of the corners rounded by 2.
        EXPECT_TRUE(sameColor(pixelAt(render(&tag), 2, 10), c.background));
    }
}

TEST(QVTagTextFieldTest, ColourChangesWaitForTheNextType)
{
    QVTagTextField tag;
    tag.setType(2);
    tag.setStudentColor(Qt::red);
    EXPECT_EQ(tag.layerBackgroundColor(), QColor(0x76, 0xbf, 0x04));
    // The same type is set again on purpose: the setter must not return early on an unchanged
    // value, as this call is what applies the new colour.
    tag.setType(2);
    EXPECT_EQ(tag.layerBackgroundColor(), QColor(Qt::red));
}

TEST(QVLabeButtonTest, SelectionColours)
{
    QVLabeButton label(u"聊天"_s);
    label.setIsSelect(true);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0x1e, 0x93, 0xfa));
    label.setIsSelect(false);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST(QVLabeButtonTest, DisabledLabelKeepsTheCursorButSendsNothing)
{
    KeyWindow window;
    QVLabeButton label(u"在线"_s, &window);
    label.adjustSize();
    label.show();
    render(&label);
    struct Case
    {
        bool enabled;
        bool abnormal;
        Qt::CursorShape cursor;
        int sends;
    };
    // Disabling stops the sending and leaves the cursor alone; the abnormal state does the
    // reverse.
    for (const Case &c :
         {Case{true, false, Qt::PointingHandCursor, 1}, Case{false, false, Qt::PointingHandCursor, 0},
          Case{true, true, Qt::ArrowCursor, 1}}) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.abnormal);
        ScopedAbnormal abnormal(c.abnormal);
        label.setLabelEnabled(c.enabled);
        QSignalSpy clicked(&label, &QVLabeButton::clicked);
        sendMouse(&label, QEvent::MouseMove, QPointF(3, 3), Qt::NoButton);
        EXPECT_EQ(cursorOf(&label), c.cursor);
        // Released far away: the position is not checked.
        press(&label, QPointF(3, 3));
        release(&label, QPointF(300, 300));
        EXPECT_EQ(clicked.count(), c.sends);
        sendLeave(&label);
        EXPECT_EQ(cursorOf(&label), Qt::ArrowCursor);
    }
}

TEST(QVLabeButtonTest, HoverAreaGrowsWithTheTextButNeverShrinks)
{
    KeyWindow window;
    QVLabeButton label(u"举手"_s, &window);
    label.adjustSize();
    label.show();
    render(&label);
    const QRect first = label.area();
    EXPECT_EQ(first, label.rect());

    label.setText(u"举手列表很长的标题"_s);
    label.adjustSize();
    render(&label);
    EXPECT_GT(label.area().width(), first.width());
    const QRect grown = label.area();

    // The shorter text shrinks the label itself, but area() has to stay at the largest rectangle
    // reached, not follow the current rect().
    label.setText(u"短"_s);
    label.adjustSize();
    render(&label);
    EXPECT_EQ(label.area(), grown);
}

TEST(QVHeadViewTest, UpIsGreyAtTheBottomAndWhiteAtTheTop)
{
    const QColor grey(0xed, 0xf0, 0xf5), white(Qt::white);
    struct Case
    {
        const char *identifier;
        QColor top, bottom;
    };
    for (const Case &c : {Case{"Up", white, grey}, Case{"Down", grey, white}, Case{"", grey, white}}) {
        SCOPED_TRACE(c.identifier);
        QVHeadView head;
        head.resize(100, 60);
        head.setIdentifier(QString::fromLatin1(c.identifier));
        const QImage image = render(&head);
        EXPECT_TRUE(sameColor(pixelAt(image, 50, 0), c.top, 2));
        EXPECT_TRUE(sameColor(pixelAt(image, 50, 59), c.bottom, 2));
    }
}

TEST(QVLineTest, InterfaceFileGivesAHairline)
{
    QVLine line;
    EXPECT_EQ(line.borderWidth(), 1);
    // The constructor's width of 1 stays until this call, so a line made in code is ten times as
    // thick as one from an interface file.
    line.awakeFromUi();
    EXPECT_DOUBLE_EQ(line.borderWidth(), 0.1);
}

TEST(QVRoundImageViewTest, DrawsACircleWithAGreyRing)
{
    QWidget host;
    QVRoundImageView avatar(&host);
    avatar.resize(40, 40);
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    avatar.setImage(picture);
    avatar.awakeFromUi();
    EXPECT_EQ(avatar.cornerRadius(), 20);
    const QImage image = render(&avatar);
    // The middle of pixel (1, 1) is about 26 from the centre at (20, 20), outside the radius of
    // 20, so the corner stays transparent. The ring's colour at the top edge gets the wide
    // tolerance of 40 because antialiasing blends that row.
    EXPECT_EQ(pixelAt(image, 1, 1).alpha(), 0);
    EXPECT_TRUE(sameColor(pixelAt(image, 20, 20), Qt::red));
    EXPECT_TRUE(sameColor(pixelAt(image, 20, 0), QColor(0xd2, 0xd7, 0xe1), 40));
}
