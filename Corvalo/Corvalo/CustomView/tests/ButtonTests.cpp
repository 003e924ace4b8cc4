/*
 * Checks a plain and a text button: the cursor while hovering, the moment the action goes out, and
 * the colours the text button takes from its state. Events are sent straight to the widgets,
 * though hovering still needs an active window around them. Text buttons are made in code or
 * loaded as from a form, and the two are set against each other because border, corner radius and
 * the own enabled flag start out different. Colours are compared as stored values first and then
 * as pixels of a rendered button.
 */
#include "ControlTestSupport.h"

#include "Corvalo/CustomView/QVButton/QVButton.h"
#include "Corvalo/CustomView/QVButton/QVTextButton.h"

#include <QSignalSpy>

using namespace ControlTest;
using namespace Qt::StringLiterals;

namespace {

// A text button as an interface file gives it: title, state and enabled flag, then the load step.
QVTextButton *uiTextButton(QWidget *parent, const QString &title, bool checked, bool enabled)
{
    auto *button = new QVTextButton(parent);
    button->setText(title);
    // QAbstractButton ignores setChecked while it is not checkable, so this has to come first;
    // otherwise a checked title would load as state 0.
    button->setCheckable(true);
    button->setChecked(checked);
    button->setEnabled(enabled);
    button->resize(100, 32);
    // Reads what was set above: checked gives state 1, enabled gives the button's own flag. The
    // widget itself ends up enabled either way, so it keeps getting hover events.
    button->awakeFromUi();
    return button;
}

} // namespace

TEST(QVButtonTest, HoverCursorFollowsTheAbnormalStateAndLeavingRestoresTheArrow)
{
    KeyWindow window;
    // In a window that is not active the hover areas report nothing, and the pointing hand checks
    // would fail for that reason alone.
    ASSERT_TRUE(window.activated);
    struct Case
    {
        bool abnormal;
        Qt::CursorShape afterEnter;
    };
    for (const Case &c : {Case{false, Qt::PointingHandCursor}, Case{true, Qt::ArrowCursor}}) {
        SCOPED_TRACE(c.abnormal);
        ScopedAbnormal abnormal(c.abnormal);
        QVButton plain(u"plain"_s, &window);
        QVTextButton text(u"text"_s, &window);
        // The casts give the braced list a single element type.
        for (QWidget *button : {static_cast<QWidget *>(&plain), static_cast<QWidget *>(&text)}) {
            sendEnter(button);
            EXPECT_EQ(cursorOf(button), c.afterEnter);
            sendLeave(button);
            EXPECT_EQ(cursorOf(button), Qt::ArrowCursor);
        }
    }
}

TEST(QVButtonTest, HoverAreaReportsOnlyWhileTheWindowIsKey)
{
    // Never shown, so it cannot be the active window. The same event that brings the hand in a
    // KeyWindow leaves the arrow here.
    QWidget inactive;
    QVButton button(u"b"_s, &inactive);
    sendEnter(&button);
    EXPECT_EQ(cursorOf(&button), Qt::ArrowCursor);
}

TEST(QVButtonTest, ActionGoesOutOnReleaseWhereverThePointerIs)
{
    KeyWindow window;
    QVButton button(u"b"_s, &window);
    button.resize(80, 30);
    QSignalSpy clicked(&button, &QVButton::clicked);
    // A press neither sends the action nor marks the button as down; all of it happens on release.
    press(&button);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_FALSE(button.isDown());
    // Far outside the 80 x 30 button. A stock Qt button would drop this release, while this one
    // sends its action.
    release(&button, QPointF(500, 500));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(QVTextButtonTest, StateTableAppliesColoursAndName)
{
    struct Case
    {
        qint64 state;
        const char *name;
        // Written as #AARRGGBB with alpha first, so #00000000 is fully transparent.
        const char *text, *border, *fill;
    };
    const Case cases[] = {
        {1, "On", "#ffffffff", "#ff1e93fa", "#ff1e93fa"},
        {0, "Off", "#ff1e93fa", "#ff1e93fa", "#00000000"},
        {-1, "Mixed", "#ffff973a", "#ffff973a", "#00000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVTextButton button(u"确定"_s);
        button.setState(c.state);
        EXPECT_EQ(button.stateString(), QString::fromLatin1(c.name));
        EXPECT_EQ(button.state(), c.state);
        EXPECT_EQ(button.titleColor().name(QColor::HexArgb), QString::fromLatin1(c.text));
        EXPECT_EQ(button.layerBorderColor().name(QColor::HexArgb), QString::fromLatin1(c.border));
        EXPECT_EQ(button.layerBackgroundColor().name(QColor::HexArgb), QString::fromLatin1(c.fill));

        // A value outside the three leaves colours, name and state() as they were.
        button.setState(2);
        // The 2 is refused as a whole: for the On row, name, state() and fill still belong to 1.
        EXPECT_EQ(button.stateString(), QString::fromLatin1(c.name));
        EXPECT_EQ(button.state(), c.state);
        EXPECT_EQ(button.layerBackgroundColor().name(QColor::HexArgb), QString::fromLatin1(c.fill));
    }
    QVTextButton fresh;
    // An untouched button reads as state 0 but has no state name. The name comes with the first
    // setState, so a 0 alone does not mean that Off was applied.
    EXPECT_TRUE(fresh.stateString().isEmpty());
    EXPECT_EQ(fresh.state(), 0);
}

TEST(QVTextButtonTest, SetTitleReappliesTheStoredStateColours)
{
    QVTextButton button;
    // Without a title the title colour is not taken.
    button.setState(1);
    EXPECT_EQ(button.titleColor(), QColor(Qt::black));
    // The state is not set again here: setTitle colours the new title for the stored 1, which
    // turns black into white.
    button.setTitle(u"确定"_s);
    EXPECT_EQ(button.text(), u"确定"_s);
    EXPECT_EQ(button.titleColor(), QColor(Qt::white));
}

TEST(QVTextButtonTest, InterfaceFileAndCodeDefaultsDiffer)
{
    KeyWindow window;
    QVTextButton code(u"code"_s, &window);
    EXPECT_FALSE(code.isBorder());
    EXPECT_FALSE(code.idEnabled());
    EXPECT_EQ(code.borderWidth(), 0);
    EXPECT_EQ(code.cornerRadius(), 0);

    // Checked and enabled are both true, so the load step yields state 1 and the own flag on,
    // besides the border that a button made in code lacks.
    QVTextButton *fromUi = uiTextButton(&window, u"ui"_s, true, true);
    EXPECT_TRUE(fromUi->isBorder());
    EXPECT_EQ(fromUi->borderWidth(), 1);
    EXPECT_EQ(fromUi->cornerRadius(), 5);
    EXPECT_EQ(fromUi->state(), 1);
    EXPECT_TRUE(fromUi->idEnabled());

    // An explicit width stays.
    fromUi->setBorderWidth(2);
    EXPECT_EQ(fromUi->borderWidth(), 2);
}

TEST(QVTextButtonTest, OwnEnabledFlagGatesTheActionAndKeepsTheCursor)
{
    KeyWindow window;
    struct Case
    {
        const char *name;
        // A function, so that each button is made only when its case runs.
        std::function<QVTextButton *()> make;
        bool sends;
        double alpha;
    };
    // Opacity does not tell whether a button sends: one made in code and never enabled sends
    // nothing at alpha 1.0, while the loaded ones that are off show 0.3.
    const Case cases[] = {
        {"code, never enabled", [&] { return new QVTextButton(u"c"_s, &window); }, false, 1.0},
        {"code, setButtonEnabled YES",
         [&] {
             auto *b = new QVTextButton(u"c"_s, &window);
             b->setButtonEnabled(true);
             return b;
         },
         true, 1.0},
        {"ui, enabled", [&] { return uiTextButton(&window, u"u"_s, false, true); }, true, 1.0},
        {"ui, disabled", [&] { return uiTextButton(&window, u"u"_s, false, false); }, false, 0.3},
        {"ui, setButtonEnabled NO",
         [&] {
             auto *b = uiTextButton(&window, u"u"_s, false, true);
             b->setButtonEnabled(false);
             return b;
         },
         false, 0.3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Deletes the button at the end of the pass. A deleted child leaves its parent, so the
        // window does not delete it again.
        std::unique_ptr<QVTextButton> button(c.make());
        button->resize(100, 32);
        QSignalSpy clicked(button.get(), &QVTextButton::clicked);
        click(button.get());
        EXPECT_EQ(clicked.count(), c.sends ? 1 : 0);
        // Comes after the count was read, so the click check stands on its own.
        EXPECT_EQ(button->sendAction(), c.sends);
        EXPECT_DOUBLE_EQ(button->alphaValue(), c.alpha);
        // The widget stays enabled, so hovering still changes the cursor.
        EXPECT_TRUE(button->isEnabled());
        sendEnter(button.get());
        EXPECT_EQ(cursorOf(button.get()), Qt::PointingHandCursor);
    }
}

TEST(QVTextButtonTest, DrawsTheStateColours)
{
    const QColor blue(0x1e, 0x93, 0xfa);
    const QColor orange(0xff, 0x97, 0x3a);
    struct Case
    {
        qint64 state;
        bool enabled;
        QColor fill;   // just inside the border, away from the title
        QColor border; // on the border, at mid-height of the left edge
    };
    // The last row is state 1 with the own flag off: alpha 0.3 x 255 = 76.5, rounded to 77, for
    // fill and border alike.
    const Case cases[] = {
        {1, true, blue, blue},
        {0, true, Qt::transparent, blue},
        {-1, true, Qt::transparent, orange},
        {1, false, QColor(0x1e, 0x93, 0xfa, 77), QColor(0x1e, 0x93, 0xfa, 77)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        QWidget host;
        // Loaded unchecked and given its state afterwards, because the checked flag has no value
        // for Mixed.
        QVTextButton *button = uiTextButton(&host, u"确定"_s, false, c.enabled);
        button->setState(c.state);
        const QImage image = render(button);
        ASSERT_EQ(image.size(), QSize(100, 32));
        // x 6 lies past the 1-pixel border and the 5-pixel corner, where the fill is flat, so a
        // tolerance of 6 will do. The border pixel below is antialiased and gets 40.
        EXPECT_TRUE(sameColor(pixelAt(image, 6, 16), c.fill, 6));
        EXPECT_TRUE(sameColor(pixelAt(image, 0, 16), c.border, 40));
    }
}
