/*
 * Checks a button that changes its look, meaning background, title colour, icon and border, with
 * its state, hovering and own enabled flag. Each look gets its own background colour, and a helper
 * turns the colour on show back into a word that the tests compare. As a switch the button toggles
 * on each release inside it and shows a bar while on; as a plain button it goes to 1 and stays
 * there. The icon button at the end reacts to hovering with its cursor but not with its state.
 */
#include "ControlTestSupport.h"

#include "Corvalo/CustomView/QVImageButton/QVImageButton.h"

#include <QSignalSpy>

using namespace ControlTest;
using namespace Qt::StringLiterals;

namespace {

QPixmap solid(QColor color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(color);
    return pixmap;
}

// A button with one colour per look, so that the look on show can be read back.
struct LookedButton
{
    explicit LookedButton(QWidget *parent, bool isSwitch = false) : button(parent)
    {
        button.resize(80, 30);
        button.setText(u"课件"_s);
        // Has to come before the bar's thickness: a button that is not a switch does not take it
        // and keeps 0.
        button.setIsSwitch(isSwitch);
        button.setSwitchLineWight(3);
        button.setDefaultBackgroudColor(Qt::white);
        button.setHoverBackgroudColor(Qt::yellow);
        button.setSelectBackgroudColor(Qt::blue);
        button.setDisabledBackgroudColor(Qt::gray);
        button.setDefaultTitleColor(Qt::black);
        button.setSelectTitleColor(Qt::red);
        button.setDefaultIcon(defaultIcon);
        button.setSelectIcon(selectIcon);
        // Comes last, when colours and icons are in place, so that a test starts with the default
        // look on show.
        button.setState(0);
    }
    // Kept here so that tests can compare cache keys with the icon on show. Being declared before
    // the button, both icons are ready when the constructor body hands them over.
    QPixmap defaultIcon = solid(Qt::green);
    QPixmap selectIcon = solid(Qt::magenta);
    QVImageButton button;
};

// Works only with the colours that LookedButton sets, which all differ. Another background gives
// "?", which matches no expected look.
QString lookOf(const QVImageButton &button)
{
    const QColor background = button.layerBackgroundColor();
    if (background == QColor(Qt::white))
        return u"default"_s;
    if (background == QColor(Qt::yellow))
        return u"hover"_s;
    if (background == QColor(Qt::blue))
        return u"select"_s;
    if (background == QColor(Qt::gray))
        return u"disabled"_s;
    return u"?"_s;
}

} // namespace

TEST(QVImageButtonTest, StatesNamesAndLooks)
{
    struct Case
    {
        qint64 state;
        const char *name;
        qint64 readBack;
        const char *look;
    };
    // Mixed shares the hover look. 42 is not kept: it reads back as 999, named "999", with the
    // disabled look.
    const Case cases[] = {
        {0, "Off", 0, "default"},      {-1, "Mixed", -1, "hover"},   {1, "On", 1, "select"},
        {999, "999", 999, "disabled"}, {42, "999", 999, "disabled"},
    };
    QWidget host;
    // One button goes through all the cases, so each look also has to replace the one before.
    LookedButton looked(&host);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        looked.button.setState(c.state);
        EXPECT_EQ(looked.button.stateString(), QString::fromLatin1(c.name));
        EXPECT_EQ(looked.button.state(), c.readBack);
        EXPECT_EQ(lookOf(looked.button), QString::fromLatin1(c.look));
    }
}

TEST(QVImageButtonTest, LookWithoutIconOrColoursKeepsThePreviousOnes)
{
    QWidget host;
    LookedButton looked(&host);
    looked.button.setState(1);
    ASSERT_EQ(looked.button.image().cacheKey(), looked.selectIcon.cacheKey());
    // The hover look has no icon and no title colour.
    looked.button.setState(-1);
    // The background does change to hover, so the new background carries the icon and title colour
    // left by the select look.
    EXPECT_EQ(looked.button.image().cacheKey(), looked.selectIcon.cacheKey());
    EXPECT_EQ(looked.button.titleColor(), QColor(Qt::red));
    EXPECT_EQ(lookOf(looked.button), u"hover"_s);
}

TEST(QVImageButtonTest, PlainButtonHoverAndClicks)
{
    KeyWindow window;
    LookedButton looked(&window);
    QVImageButton &button = looked.button;
    QSignalSpy clicked(&button, &QVImageButton::clicked);

    sendEnter(&button);
    EXPECT_EQ(cursorOf(&button), Qt::PointingHandCursor);
    EXPECT_EQ(lookOf(button), u"hover"_s);
    press(&button);
    // A press leaves both look and state alone.
    EXPECT_EQ(lookOf(button), u"hover"_s);
    release(&button, QPointF(10, 10));
    EXPECT_EQ(button.state(), 1);
    // A second release without a press still sends, and the state stays at 1 instead of toggling.
    release(&button, QPointF(10, 10));
    EXPECT_EQ(button.state(), 1);
    EXPECT_EQ(clicked.count(), 2);
    sendLeave(&button);
    EXPECT_EQ(cursorOf(&button), Qt::ArrowCursor);
    // Leaving brings back the look of the stored state, now 1, and not the look from before the
    // hover.
    EXPECT_EQ(lookOf(button), u"select"_s);
    EXPECT_FALSE(button.switchLine().has_value());

    // A release outside the bounds does nothing.
    button.setState(0);
    // x 200 is past the width of 80. QVButton would have sent its action here.
    release(&button, QPointF(200, 10));
    EXPECT_EQ(button.state(), 0);
    EXPECT_EQ(clicked.count(), 2);
}

TEST(QVImageButtonTest, SwitchTogglesAndShowsItsBar)
{
    KeyWindow window;
    LookedButton looked(&window, true);
    QVImageButton &button = looked.button;
    sendEnter(&button);
    // Hovering changes the cursor of a plain button and its look too, but a switch keeps the look
    // of its state.
    EXPECT_EQ(lookOf(button), u"default"_s);

    release(&button, QPointF(10, 10));
    EXPECT_EQ(button.state(), 1);
    // Stops the test if there is no bar, as the value is dereferenced next. With height 30 and
    // thickness 3 the bar starts at y 27.
    ASSERT_TRUE(button.switchLine().has_value());
    // Along the bottom edge, the button's width, switchLineWight thick.
    EXPECT_EQ(*button.switchLine(), QRectF(0, 27, 80, 3));
    const QImage image = render(&button);
    // y 28 lies within the bar's rows 27 to 29 and shows red, the select title colour; y 2 is
    // above it and shows the select background.
    EXPECT_TRUE(sameColor(pixelAt(image, 40, 28), Qt::red));
    EXPECT_TRUE(sameColor(pixelAt(image, 40, 2), Qt::blue));

    release(&button, QPointF(10, 10));
    EXPECT_EQ(button.state(), 0);
    EXPECT_FALSE(button.switchLine().has_value());
    sendLeave(&button);
    EXPECT_EQ(lookOf(button), u"default"_s);

    QVImageButton plain;
    plain.setSwitchLineWight(3);
    EXPECT_EQ(plain.switchLineWight(), 0);
}

TEST(QVImageButtonTest, DisabledButtonIgnoresHoverAndClicks)
{
    KeyWindow window;
    LookedButton looked(&window);
    QVImageButton &button = looked.button;
    button.setState(-1);
    button.setButtonEnabled(false);
    // The widget stays enabled and Qt goes on delivering events, so the button's own flag has to
    // hold back cursor, look and action.
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(lookOf(button), u"disabled"_s);
    EXPECT_DOUBLE_EQ(button.alphaValue(), 0.3);
    QSignalSpy clicked(&button, &QVImageButton::clicked);
    sendEnter(&button);
    EXPECT_EQ(cursorOf(&button), Qt::ArrowCursor);
    EXPECT_EQ(lookOf(button), u"disabled"_s);
    click(&button, QPointF(10, 10));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_FALSE(button.sendAction());

    button.setIsEnabled(true);
    // Enabling again gives the default look, not the hover look that the earlier -1 had.
    EXPECT_EQ(lookOf(button), u"default"_s);
    EXPECT_DOUBLE_EQ(button.alphaValue(), 1.0);
}

TEST(QVImageButtonTest, AbnormalStateKeepsTheArrowAndTheLook)
{
    KeyWindow window;
    LookedButton looked(&window);
    // Set after the button was made, so the abnormal state has to be looked up when the event
    // arrives.
    ScopedAbnormal abnormal(true);
    sendEnter(&looked.button);
    EXPECT_EQ(cursorOf(&looked.button), Qt::ArrowCursor);
    EXPECT_EQ(lookOf(looked.button), u"default"_s);
}

TEST(QVImageButtonTest, BorderAndCorners)
{
    QWidget host;
    QVImageButton button(&host);
    button.resize(40, 20);
    button.setDefaultBorderColor(Qt::red);
    button.setDefaultBackgroudColor(Qt::white);
    button.setState(0);
    button.setIsShowBorder(true);
    // A border that is shown cannot have width 0; it is raised to 1.
    button.setBorderWidth(0);
    EXPECT_EQ(button.borderWidth(), 1);
    EXPECT_EQ(button.layerBorderWidth(), 1);
    QImage image = render(&button);
    EXPECT_TRUE(sameColor(pixelAt(image, 0, 10), Qt::red));
    EXPECT_TRUE(sameColor(pixelAt(image, 20, 10), Qt::white));

    button.setIsShowBorder(false);
    // Hiding the border takes the drawn width to 0.
    EXPECT_EQ(button.layerBorderWidth(), 0);

    button.setCornerRadius(6);
    EXPECT_EQ(button.layerCornerRadius(), 6);
    // A radius of 0 is not taken over: once rounded to 6, the corners stay that way.
    button.setCornerRadius(0);
    EXPECT_EQ(button.layerCornerRadius(), 6);
    image = render(&button);
    // The image starts out transparent and no window background is drawn, so alpha 0 shows that
    // the corner was cut.
    EXPECT_EQ(pixelAt(image, 0, 0).alpha(), 0);
}

TEST(QVImageButtonTest, InterfaceFileStateReplacesTheDisabledLook)
{
    KeyWindow window;
    LookedButton looked(&window);
    QVImageButton &button = looked.button;
    button.setCheckable(true);
    button.setChecked(true);
    button.setEnabled(false);
    button.awakeFromUi();
    EXPECT_TRUE(button.isEnabled());
    EXPECT_FALSE(button.isButtonEnabled());
    EXPECT_EQ(button.state(), 1);
    // With the own flag off the look would be disabled after setButtonEnabled(false). After
    // loading, the look of the checked state is on show instead.
    EXPECT_EQ(lookOf(button), u"select"_s);
}

TEST(QVIconButtonTest, HoverChangesOnlyTheCursor)
{
    KeyWindow window;
    QVIconButton button(&window);
    button.resize(30, 30);
    button.setDefaultBackgroudColor(Qt::white);
    button.setHoverBackgroudColor(Qt::yellow);
    button.setState(0);
    sendEnter(&button);
    EXPECT_EQ(cursorOf(&button), Qt::PointingHandCursor);
    EXPECT_EQ(button.state(), 0);
    sendLeave(&button);
    EXPECT_EQ(cursorOf(&button), Qt::ArrowCursor);

    // Comes after a normal hover on the same button, which is thus seen to take the hand first and
    // keep the arrow now.
    ScopedAbnormal abnormal(true);
    sendEnter(&button);
    EXPECT_EQ(cursorOf(&button), Qt::ArrowCursor);
}
