// The speaking members' pager, the slots' teacher controls and the speak button's own flag.
#include "ControlsFixture.h"

#include "Corvalo/Classroom/Controls/QVSpeakButton.h"
#include "Corvalo/Classroom/Controls/QVSpeakUsersListView.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace controlstest;

namespace {

// Keeps a command as its type and target in one string, such as "13 201", so that a test can
// compare commands and their order in one go.
class RecordingSpeakDelegate final : public QVSpeakUsersListDelegate
{
public:
    void speakUserCommand(qint64 notifyType, const QString &target) override
    {
        sent.append(u"%1 %2"_s.arg(notifyType).arg(target));
    }
    QStringList sent;
};

class SpeakPanel : public SessionTest
{
protected:
    QList<QVMember> members(int count)
    {
        QList<QVMember> list;
        for (int i = 1; i <= count; ++i)
            list.append(member(u"20%1"_s.arg(i), u"2"_s, u"学员%1"_s.arg(i)));
        return list;
    }
    // The names on show in the three slots ("-" for a hidden slot) and the paging buttons.
    QString shown() const
    {
        QStringList names;
        for (int slot = 0; slot < 3; ++slot) {
            // The panel itself is not shown in these tests, so isVisible() would be false
            // throughout. isHidden() reads the slot's own flag and works without a window.
            QVSpeakUserView *user = m_panel->user(slot);
            names.append(user->isHidden() ? u"-"_s : user->name()->text());
        }
        // The space before the bracket stays when the hint is hidden, which is why the expected
        // strings for a filled panel begin with a blank.
        return u"%1 [%2]%3%4"_s.arg(m_panel->title()->isHidden() ? QString() : u"hint"_s, names.join(u","_s),
                                    m_panel->leftButton()->isHidden() ? QString() : u" <"_s,
                                    m_panel->rightButton()->isHidden() ? QString() : u" >"_s);
    }

    void SetUp() override
    {
        m_loader = std::make_unique<QVImageLoader>(m_dir.filePath(u"images"_s));
        m_panel = std::make_unique<QVSpeakUsersListView>(app(), *m_loader);
        m_panel->setDelegate(&delegate);
        m_panel->resize(300, 120);
    }

    // The panel is built with a reference to the loader. Declared first, the loader is destroyed
    // after the panel.
    std::unique_ptr<QVImageLoader> m_loader;
    std::unique_ptr<QVSpeakUsersListView> m_panel;
    RecordingSpeakDelegate delegate;
};

// index() is the place of the first member on show. Paging moves it by one, between 0 and the
// count minus 3, so five members allow 0, 1 and 2.
TEST_F(SpeakPanel, PagerWithZeroOneThreeFourAndFiveMembers)
{
    m_panel->setModels(members(0));
    EXPECT_EQ(shown(), u"hint [-,-,-]"_s);
    m_panel->setModels(members(1));
    EXPECT_EQ(shown(), u" [学员1,-,-]"_s);
    m_panel->setModels(members(3));
    EXPECT_EQ(shown(), u" [学员1,学员2,学员3]"_s);
    // Calls the action past the hidden button: three members fill the slots, so the limit has to
    // hold inside rightAction() itself.
    m_panel->rightAction();
    EXPECT_EQ(shown(), u" [学员1,学员2,学员3]"_s);
    EXPECT_EQ(m_panel->index(), 0);

    m_panel->setModels(members(4));
    EXPECT_EQ(shown(), u" [学员1,学员2,学员3] >"_s);
    m_panel->rightAction();
    EXPECT_EQ(shown(), u" [学员2,学员3,学员4] <"_s);
    m_panel->leftAction();
    EXPECT_EQ(shown(), u" [学员1,学员2,学员3] >"_s);

    // Five members page 1-3, 2-4, 3-5.
    m_panel->setModels(members(5));
    EXPECT_EQ(shown(), u" [学员1,学员2,学员3] >"_s);
    m_panel->rightAction();
    EXPECT_EQ(shown(), u" [学员2,学员3,学员4] < >"_s);
    m_panel->rightAction();
    EXPECT_EQ(shown(), u" [学员3,学员4,学员5] <"_s);

    // A member leaves while 3-5 are on show: the window moves back by one.
    QList<QVMember> four = members(5);
    // Index 2 no longer fits, as four members allow at most 4 - 3 = 1. With the second member gone
    // the list is 1, 3, 4, 5, and from index 1 the same three stay on show.
    four.removeAt(1);
    m_panel->setModels(four);
    EXPECT_EQ(m_panel->index(), 1);
    EXPECT_EQ(shown(), u" [学员3,学员4,学员5] <"_s);

    // An empty list after paging hides the slots and the paging buttons again and brings the hint
    // back.
    m_panel->setModels(members(0));
    EXPECT_EQ(shown(), u"hint [-,-,-]"_s);
    EXPECT_EQ(m_panel->title()->text(), QVSpeakUsersListView::defaultText());
}

TEST_F(SpeakPanel, TakesACopyOfTheSharedListUnderItsLock)
{
    for (const QVMember &user : members(4))
        app().addSpeakUsersWithModel(user);
    m_panel->setModels(app().speakUsers());
    // Emptying the shared list must leave the panel as it was; the four models below can only come
    // from its own copy.
    app().speakUsers().removeAll();
    EXPECT_EQ(m_panel->models().size(), 4);
    EXPECT_EQ(shown(), u" [学员1,学员2,学员3] >"_s);
}

TEST_F(SpeakPanel, SlotsForStudentAndTeacher)
{
    QList<QVMember> list = members(3);
    // This member has both states set, and the expected image shows that the ban wins over
    // micState.
    list[0]->banState = 1;
    list[0]->micState = 1;
    list[1]->micState = 2;
    m_panel->setModels(list);
    EXPECT_EQ(m_panel->user(0)->micStateImage(), u"学员被禁麦"_s);
    EXPECT_EQ(m_panel->user(1)->micStateImage(), u"学员麦克关"_s);
    EXPECT_EQ(m_panel->user(2)->micStateImage(), u"学员上麦Gif"_s);

    // A student: no off-mic button, and the microphone control sends nothing.
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_TRUE(m_panel->user(slot)->downMIC()->isHidden());
        m_panel->user(slot)->micAction();
    }
    EXPECT_TRUE(delegate.sent.isEmpty());

    app().setUserRole(u"1"_s);
    // Filled again after the change of role, so that the slots are set up for a teacher before
    // their buttons are checked.
    m_panel->setModels(list);
    EXPECT_FALSE(m_panel->user(0)->downMIC()->isHidden());
    m_panel->user(0)->micAction();
    m_panel->user(1)->micAction();
    m_panel->user(2)->downMICAction();
    // The same microphone control sends 13 for the banned member and 12 for the one who is not
    // banned. Taking a member off the microphone sends 9.
    EXPECT_EQ(delegate.sent, (QStringList{u"13 201"_s, u"12 202"_s, u"9 203"_s}));
}

TEST_F(SpeakPanel, SpeakButtonKeepsItsOwnEnabledFlag)
{
    QVSpeakButton button(app(), true);
    button.resize(150, 36);
    QSignalSpy clicks(&button, &QPushButton::clicked);
    // A title of blanks alone counts as empty.
    button.setSpeakTitle(u"  "_s);
    EXPECT_EQ(button.speakTitle(), QString());
    button.setSpeakTitle(u"可举手"_s);
    EXPECT_EQ(button.titleTextField()->text(), u"可举手"_s);

    button.setIdEnabled(false);
    EXPECT_TRUE(button.isEnabled()); // the widget keeps its look and hover
    press(&button, QPointF(20, 10));
    press(&button, QPointF(20, 10), QEvent::MouseButtonRelease);
    EXPECT_FALSE(button.sendAction());
    // Covers the press and release as well as the direct call of sendAction(): with the button's
    // own flag off, neither emits clicked.
    EXPECT_EQ(clicks.count(), 0);

    button.setIdEnabled(true);
    press(&button, QPointF(20, 10));
    EXPECT_EQ(clicks.count(), 0); // the press does nothing
    press(&button, QPointF(20, 10), QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks.count(), 1);

    // A layout that disables it leaves the widget enabled and the action off.
    QVSpeakButton disabled(app(), false);
    EXPECT_TRUE(disabled.isEnabled());
    EXPECT_FALSE(disabled.sendAction());
}

} // namespace
