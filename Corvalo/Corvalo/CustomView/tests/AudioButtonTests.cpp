/*
 * Checks an audio button, whose picture and action depend on a state and on availability, mute and
 * ban flags, and an image button whose picture follows hovering. The tests read back picture names
 * or pixmap cache keys instead of pixels. Hover events are sent straight to the controls, and the
 * recording delegates add a word per call, so that number and order are compared as one list.
 * Image setters come before the state call that shows the picture, and a button made in code needs
 * its hover area added first.
 */
#include "ControlTestSupport.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/QVAudioButton/QVAudioButton.h"
#include "Corvalo/CustomView/QVCustomChangeImageButton/QVCustomChangeImageButton.h"

#include <QSignalSpy>

using namespace ControlTest;
using namespace Qt::StringLiterals;

namespace {

// The microphone button as the classroom names its pictures.
void nameMicrophonePictures(QVAudioButton &button)
{
    button.setOnImageName(u"麦克风_开"_s);
    button.setOffImageName(u"麦克风_关"_s);
    button.setMixedImageName(u"麦克风_静音"_s);
    button.setNoAvailableImageName(u"麦克风_不可用"_s);
    // Same picture as Off, so the name alone cannot tell a ban from Off. The state table therefore
    // picks another ban picture before it bans.
    button.setBanImageName(u"麦克风_关"_s);
}

// It is a QObject besides being a delegate, and one test deletes it while a button still refers to
// it.
class RecordingAudioDelegate : public QObject, public QVAudioButtonDelegate
{
public:
    void audioEntered(QVAudioButton *) override { calls << u"entered"_s; }
    void audioExited(QVAudioButton *) override { calls << u"exited"_s; }
    QStringList calls;
};

class RecordingImageDelegate : public QObject, public QVCustomChangeImageButtonDelegate
{
public:
    void customChangeImageButtonEntered(QVCustomChangeImageButton *) override { calls << u"entered"_s; }
    void customChangeImageButtonExited(QVCustomChangeImageButton *) override { calls << u"exited"_s; }
    QStringList calls;
};

// Each call gives a pixmap with its own cache key, even for a colour used before, while copies
// share the key. Equal keys thus mean the very picture that was handed in.
QPixmap solid(QColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return pixmap;
}

} // namespace

TEST(QVAudioButtonTest, StatePicturesAndFlags)
{
    // Each step on the same button: what it shows afterwards, state() and whether the action goes out.
    struct Step
    {
        const char *name;
        std::function<void(QVAudioButton &)> act;
        const char *shown;
        qint64 state;
        // Expected in three ways: isActionAllowed(), the number of clicks sent, and the result of
        // sendAction().
        bool sends;
    };
    // The order matters, since each step starts from what the one before left. The first two move
    // state() to 1 and -1 behind the not-available picture, so becoming available shows the
    // picture for -1. Mute and unmute work through the state: from 0, mute gives -1 and unmute
    // gives 1, not the earlier 0. The final 7 changes neither the picture nor state(), which still
    // reads 0.
    const Step steps[] = {
        {"never available: On shows not-available", [](QVAudioButton &b) { b.setState(1); }, "麦克风_不可用",
         1, false},
        {"never available: Mixed too", [](QVAudioButton &b) { b.setState(-1); }, "麦克风_不可用", -1, false},
        {"available re-applies the state", [](QVAudioButton &b) { b.setIsAvailable(true); }, "麦克风_静音",
         -1, true},
        {"Off", [](QVAudioButton &b) { b.setState(0); }, "麦克风_关", 0, true},
        {"mute shows Mixed", [](QVAudioButton &b) { b.setIsMute(true); }, "麦克风_静音", -1, true},
        {"unmute shows On whatever came before", [](QVAudioButton &b) { b.setIsMute(false); }, "麦克风_开", 1,
         true},
        {"ban shows the ban picture and blocks",
         [](QVAudioButton &b) {
             // Named before the ban is set, because naming a picture does not by itself change the
             // one on show.
             b.setBanImageName(u"扬声器_不可用"_s);
             b.setIsBan(true);
         },
         "扬声器_不可用", 1, false},
        {"a state change while banned replaces the picture", [](QVAudioButton &b) { b.setState(0); },
         "麦克风_关", 0, false},
        {"lifting the ban re-applies the state", [](QVAudioButton &b) { b.setIsBan(false); }, "麦克风_关", 0,
         true},
        {"not available again", [](QVAudioButton &b) { b.setIsAvailable(false); }, "麦克风_不可用", 0, false},
        {"an unknown state is only stored", [](QVAudioButton &b) { b.setState(7); }, "麦克风_不可用", 0,
         false},
    };
    // Declared before the button so that it is destroyed after it. In the other order the window
    // would delete a child that lives on the stack.
    KeyWindow window;
    QVAudioButton button(&window);
    button.resize(24, 24);
    nameMicrophonePictures(button);
    // The action needs this flag as well as availability and no ban. With it on, each refused
    // click in the table comes from one of the other two.
    button.setButtonEnabled(true);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act(button);
        EXPECT_EQ(button.shownImageName(), QString::fromUtf8(step.shown));
        // The name must also lead to a real picture, not just be stored.
        EXPECT_FALSE(button.shownImage().isNull());
        EXPECT_EQ(button.state(), step.state);
        EXPECT_EQ(button.isActionAllowed(), step.sends);
        // A new spy per step, so the count covers this step's click alone.
        QSignalSpy clicked(&button, &QVAudioButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(12, 12));
        EXPECT_EQ(clicked.count(), step.sends ? 1 : 0);
        // Called after the count was read, so whatever it emits cannot disturb that check.
        EXPECT_EQ(button.sendAction(), step.sends);
    }
}

TEST(QVAudioButtonTest, SettingAFlagToItsValueChangesNothing)
{
    QVAudioButton button;
    nameMicrophonePictures(button);
    button.setIsAvailable(true);
    button.setState(1);
    // Make the picture on show differ from what any re-application would show.
    button.setIsBan(true);
    ASSERT_EQ(button.shownImageName(), u"麦克风_关"_s);
    // From here a ban applied anew would show 麦克风_静音 and the state applied anew 麦克风_开. The name on
    // show is neither, so it reveals a setter that acts on an unchanged value.
    button.setBanImageName(u"麦克风_静音"_s);
    button.setIsBan(true);
    button.setIsAvailable(true);
    button.setIsMute(false);
    EXPECT_EQ(button.shownImageName(), u"麦克风_关"_s);
    EXPECT_EQ(button.state(), 1);
}

TEST(QVAudioButtonTest, EmptyPictureNameKeepsThePicture)
{
    QVAudioButton button;
    button.setOnImageName(u"扬声器_开"_s);
    button.setIsAvailable(true);
    button.setState(1);
    // Off has no picture name here: the state still moves to 0, but the picture of On stays
    // instead of the button going blank.
    button.setState(0);
    EXPECT_EQ(button.shownImageName(), u"扬声器_开"_s);
    EXPECT_EQ(button.stateString(), u"Off"_s);
}

TEST(QVAudioButtonTest, EnabledFlagAndInterfaceFileLoading)
{
    KeyWindow window;
    QVAudioButton button(&window);
    nameMicrophonePictures(button);
    button.setEnabled(false);
    button.setChecked(false);
    // Moves the widget's enabled flag into the button's own flag and enables the widget again,
    // which is why isEnabled() and idEnabled() differ below. It also puts a picture on show, the
    // not-available one until setIsAvailable(true).
    button.awakeFromUi();
    EXPECT_TRUE(button.isEnabled());
    EXPECT_FALSE(button.idEnabled());
    EXPECT_EQ(button.shownImageName(), u"麦克风_不可用"_s);

    // Available now, but the own flag is still off, and the action needs both.
    button.setIsAvailable(true);
    EXPECT_FALSE(button.isActionAllowed());
    // NO leaves the widget enabled.
    button.setButtonEnabled(false);
    EXPECT_TRUE(button.isEnabled());
    button.setButtonEnabled(true);
    EXPECT_TRUE(button.isActionAllowed());
}

TEST(QVAudioButtonTest, HoverIsToldToTheDelegateUnlessAbnormal)
{
    KeyWindow window;
    QVAudioButton button(&window);
    RecordingAudioDelegate delegate;
    button.setDelegate(&delegate);
    for (bool abnormal : {false, true}) {
        SCOPED_TRACE(abnormal);
        delegate.calls.clear();
        // Lives for one pass, so the shared application state is put back before the next pass and
        // before later tests.
        ScopedAbnormal scoped(abnormal);
        sendEnter(&button);
        sendLeave(&button);
        EXPECT_EQ(delegate.calls, abnormal ? QStringList() : QStringList({u"entered"_s, u"exited"_s}));
        // No cursor change of its own.
        EXPECT_EQ(cursorOf(&button), Qt::ArrowCursor);
    }
}

TEST(QVAudioButtonTest, DelegateIsHeldWeakly)
{
    KeyWindow window;
    QVAudioButton button(&window);
    auto *delegate = new RecordingAudioDelegate;
    button.setDelegate(delegate);
    delete delegate;
    EXPECT_EQ(button.delegate(), nullptr);
    // No check follows: the event just has to get through with no delegate left to call.
    sendEnter(&button);
}

TEST(QVCustomChangeImageButtonTest, HoverTable)
{
    const QPixmap on = solid(Qt::red), onHover = solid(Qt::darkRed), off = solid(Qt::gray),
                  offHover = solid(Qt::black);
    struct Case
    {
        const char *name;
        qint64 state;
        bool hoverPictures;
        bool enabled;
        QPixmap whileHovered; // null: no change at all
    };
    const Case cases[] = {
        {"on", 1, true, true, onHover},
        {"off", 0, true, true, offHover},
        {"other states count as off", 5, true, true, offHover},
        {"no hover picture keeps the plain one", 1, false, true, on},
        {"disabled ignores hovering", 1, true, false, QPixmap()},
    };
    KeyWindow window;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVCustomChangeImageButton button(&window);
        button.setOnImage(on);
        button.setOffImage(off);
        if (c.hoverPictures) {
            button.setOnHoverImage(onHover);
            button.setOffHoverImage(offHover);
        }
        // A button made in code has no hover area until this call, and without one the enter event
        // reaches no delegate.
        button.codeAddArea();
        // Has to follow the image setters, because they only store; this call puts the picture on
        // show.
        button.setState(c.state);
        button.setEnabled(c.enabled);
        RecordingImageDelegate delegate;
        button.setDelegate(&delegate);
        // Only 1 counts as on, so state 5 expects the off picture and, when hovered, the off hover
        // picture.
        const QPixmap plain = c.state == 1 ? on : off;
        ASSERT_EQ(button.shownImage().cacheKey(), plain.cacheKey());

        sendEnter(&button);
        // The cursor changes through a queued event, so the queue has to run before the cursor is
        // read.
        QCoreApplication::processEvents();
        const bool reacts = !c.whileHovered.isNull();
        EXPECT_EQ(button.shownImage().cacheKey(), (reacts ? c.whileHovered : plain).cacheKey());
        EXPECT_EQ(cursorOf(&button), reacts ? Qt::PointingHandCursor : Qt::ArrowCursor);
        sendLeave(&button);
        QCoreApplication::processEvents();
        EXPECT_EQ(button.shownImage().cacheKey(), plain.cacheKey());
        EXPECT_EQ(cursorOf(&button), Qt::ArrowCursor);
        EXPECT_EQ(delegate.calls, reacts ? QStringList({u"entered"_s, u"exited"_s}) : QStringList());
    }
}

TEST(QVCustomChangeImageButtonTest, CursorChangesAfterTheCurrentEvent)
{
    KeyWindow window;
    QVCustomChangeImageButton button(&window);
    button.codeAddArea();
    sendEnter(&button);
    // Code that reads the cursor within the same event still sees the old shape.
    EXPECT_EQ(cursorOf(&button), Qt::ArrowCursor);
    QCoreApplication::processEvents();
    EXPECT_EQ(cursorOf(&button), Qt::PointingHandCursor);
}

TEST(QVCustomChangeImageButtonTest, ImageSettersOnlyStoreAndCodeMadeButtonsNeedTheirArea)
{
    KeyWindow window;
    QVCustomChangeImageButton button(&window);
    RecordingImageDelegate delegate;
    button.setDelegate(&delegate);
    sendEnter(&button);
    EXPECT_TRUE(delegate.calls.isEmpty());

    const QPixmap on = solid(Qt::red);
    // There is no on picture yet, and storing one below does not refresh the button. The second
    // setState(1) does, so setting the state applies its picture even when the value is unchanged.
    button.setState(1);
    button.setOnImage(on);
    EXPECT_NE(button.shownImage().cacheKey(), on.cacheKey());
    button.setState(1);
    EXPECT_EQ(button.shownImage().cacheKey(), on.cacheKey());

    // From an interface file the area comes with loading, and the state's picture is shown.
    QVCustomChangeImageButton fromUi(&window);
    fromUi.setOffImage(solid(Qt::gray));
    // Does the work of both codeAddArea and setState for a button from a form.
    fromUi.awakeFromUi();
    EXPECT_TRUE(fromUi.hasHoverArea());
    EXPECT_EQ(fromUi.shownImage().cacheKey(), fromUi.offImage().cacheKey());
}

TEST(QVControlSupportTest, NamedPicturesComeFromTheResources)
{
    for (const char *name : {"下拉", "圈圈", "扬声器_开", "扬声器_关", "扬声器_静音", "扬声器_不可用",
                             "麦克风_开", "麦克风_关", "麦克风_静音", "麦克风_不可用"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(QVControl::imageNamed(QString::fromUtf8(name)).isNull());
    }
    // An unknown name and a null name both give a null pixmap, so a caller can test for it with
    // isNull().
    EXPECT_TRUE(QVControl::imageNamed(u"no such picture"_s).isNull());
    EXPECT_TRUE(QVControl::imageNamed(QString()).isNull());
}
