/*
 * Presents QVWarningViewController in its different types, ends it in each way a user or the code
 * can, and checks which block ran. makeDialog() wires the confirm and cancel blocks to an Outcome.
 * The blocks run after the dialog is deleted, not inside the click, so a test first acts, then
 * calls settle(), then reads the Outcome. Other tests look at the visible parts, titles and
 * colours after presenting, since the dialog takes its properties over at that point. The snip
 * manager is shared by all dialogs and has to be taken out again by the test that sets it.
 */
#include "ControlTestSupport.h"

#include "Corvalo/CustomView/QVButton/QVTextButton.h"
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "QVSnipManaging.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace ControlTest;
using namespace Qt::StringLiterals;

namespace {

// The ways a user ends the dialog. Close stands for closing the window, which differs from the
// cancel button: for type 3 it runs no block.
enum class Answer { Confirm, Cancel, Close, Escape };

// What the dialog's blocks reported, and whether the dialog was gone when they ran.
struct Outcome
{
    QStringList blocks;
    // Stays empty unless the confirm block ran, so a missing call differs from an unticked box.
    std::optional<bool> checked;
    // Each block can turn this to false but not back to true, so one early call is enough to fail.
    // With no block run it stays true and says nothing.
    bool dialogGoneWhenRun = true;
};

// Stands in for a screen capture whose running state the test sets. It counts the requests to end
// and notes whether an image came with the last one.
class FakeSnipManager : public QObject, public QVSnipManaging
{
public:
    bool isWorking() const override { return working; }
    void endCapture(const QImage &image) override
    {
        ++endCalls;
        endedWithImage = !image.isNull();
        // Ending also clears the running state, so a second look at isWorking() finds no capture
        // left to end.
        working = false;
    }
    bool working = false;
    int endCalls = 0;
    bool endedWithImage = false;
};

// Builds a dialog that is not yet shown. The blocks hold the outcome by reference, so it must live
// until the dialog has gone and its block has run; the callers declare it first and settle before
// it leaves scope.
QPointer<QVWarningViewController> makeDialog(Outcome &outcome, qint64 type, const QString &checkTitle = {})
{
    QPointer<QVWarningViewController> dialog = new QVWarningViewController;
    dialog->setTitleMessage(u"提示"_s);
    dialog->setMessage(u"确定退出当前教室吗？"_s);
    dialog->setCheckTitle(checkTitle);
    dialog->setWarningType(type);
    // The blocks hold this weak pointer by value. It does not keep the dialog alive and turns null
    // with its deletion, which lets a block tell whether the dialog has already gone.
    QPointer<QVWarningViewController> self = dialog;
    dialog->setConfirm([&outcome, self](bool checked) {
        outcome.blocks << u"confirm"_s;
        outcome.checked = checked;
        outcome.dialogGoneWhenRun = outcome.dialogGoneWhenRun && self.isNull();
    });
    dialog->setCancel([&outcome, self] {
        outcome.blocks << u"cancel"_s;
        outcome.dialogGoneWhenRun = outcome.dialogGoneWhenRun && self.isNull();
    });
    return dialog;
}

// Delivers what the end of a dialog leaves in the queue. Outside a running event loop
// processEvents() does not carry out deleteLater(), so the deferred deletions are sent explicitly.
// Several rounds are needed because a deletion can queue further work, such as the answer block.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace

TEST(QVWarningViewControllerTest, TypeAnswerTable)
{
    struct Case
    {
        qint64 type;
        Answer answer;
        bool checkBoxOn;
        const char *block; // "" for none
    };
    // Closing counts as confirm for type 0, as cancel for types 1 and 2, and as no answer for 3
    // and 7. Type 2 shows no cancel button, yet closing it or pressing Escape still runs the
    // cancel block.
    const Case cases[] = {
        {0, Answer::Confirm, true, "confirm"}, {0, Answer::Close, true, "confirm"},
        {0, Answer::Close, false, "confirm"},  {1, Answer::Confirm, true, "confirm"},
        {1, Answer::Cancel, true, "cancel"},   {1, Answer::Close, true, "cancel"},
        {2, Answer::Confirm, true, "confirm"}, {2, Answer::Close, true, "cancel"},
        {3, Answer::Close, true, ""},          {7, Answer::Confirm, false, "confirm"},
        {7, Answer::Cancel, false, "cancel"},  {7, Answer::Close, true, ""},
        {1, Answer::Escape, true, "cancel"},   {2, Answer::Escape, true, "cancel"},
    };
    KeyWindow window;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " answer " << int(c.answer) << " box " << c.checkBoxOn);
        Outcome outcome;
        QPointer<QVWarningViewController> dialog = makeDialog(outcome, c.type, u"不再提示"_s);
        dialog->presentAsModalWindow(&window);
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->parentWidget(), &window);
        // Set after the dialog is shown, so the value that confirm reports must be read at the
        // answer and not at loading.
        dialog->checkButton()->setChecked(c.checkBoxOn);
        switch (c.answer) {
        case Answer::Confirm:
            // Stops here if the button is hidden, since a click on it would then prove nothing
            // about the type.
            ASSERT_FALSE(dialog->confirmButton()->isHidden());
            click(dialog->confirmButton());
            break;
        case Answer::Cancel:
            ASSERT_FALSE(dialog->cancelButton()->isHidden());
            click(dialog->cancelButton());
            break;
        case Answer::Close:
            dialog->close();
            break;
        case Answer::Escape:
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
        }
        // Nothing runs inside the action or the close.
        EXPECT_TRUE(outcome.blocks.isEmpty());
        // Must come before the outcome goes out of scope at the end of the pass, because the
        // waiting block writes to it.
        settle();
        EXPECT_TRUE(dialog.isNull());
        const QString expected = QString::fromLatin1(c.block);
        EXPECT_EQ(outcome.blocks, expected.isEmpty() ? QStringList() : QStringList{expected});
        // The cancel block passes no value, so there is nothing to compare in the other cases.
        if (expected == u"confirm"_s) {
            EXPECT_EQ(outcome.checked, c.checkBoxOn);
        }
        EXPECT_TRUE(outcome.dialogGoneWhenRun);
    }
}

TEST(QVWarningViewControllerTest, ButtonsShownByType)
{
    struct Case
    {
        qint64 type;
        bool confirmShown, cancelShown;
    };
    // A type outside 0 to 3, here -4, shows both buttons just as type 1 does.
    const Case cases[] = {
        {0, true, false}, {1, true, true}, {2, true, false}, {3, false, false}, {-4, true, true}};
    KeyWindow window;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        Outcome outcome;
        QPointer<QVWarningViewController> dialog = makeDialog(outcome, c.type);
        dialog->presentAsModalWindow(&window);
        // Asks isHidden() and not isVisible(), so the answer is about the button's own setting and
        // not about whether its window is on screen.
        EXPECT_EQ(!dialog->confirmButton()->isHidden(), c.confirmShown);
        EXPECT_EQ(!dialog->cancelButton()->isHidden(), c.cancelShown);
        dialog->dismissController();
        settle();
        EXPECT_TRUE(outcome.blocks.isEmpty());
    }
}

TEST(QVWarningViewControllerTest, VisibilityFollowsTheProperties)
{
    struct Case
    {
        const char *name;
        QString title, message, checkTitle;
        bool image;
    };
    const Case cases[] = {
        {"title only", u"提示"_s, {}, {}, false},
        {"blank texts hide", u" "_s, u"\n"_s, u"  "_s, false},
        {"everything", u"提示"_s, u"内容"_s, u"不再提示"_s, true},
        {"image without texts", {}, {}, {}, true},
    };
    KeyWindow window;
    QImage qr(120, 120, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    qr.fill(Qt::black);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A plain pointer is enough here because the dialog is not touched after it is dismissed;
        // settle() then lets it be deleted.
        auto *dialog = new QVWarningViewController;
        dialog->setTitleMessage(c.title);
        dialog->setMessage(c.message);
        dialog->setCheckTitle(c.checkTitle);
        if (c.image)
            dialog->setQRImage(qr);
        // Type 3 has no buttons, so what is shown depends on the properties of the case alone.
        dialog->setWarningType(3);
        dialog->presentAsModalWindow(&window);
        // A text of nothing but white space counts as missing, so " " hides the title just as an
        // empty string does.
        const bool hasTitle = !c.title.trimmed().isEmpty();
        EXPECT_EQ(!dialog->titleTextField()->isHidden(), hasTitle);
        if (hasTitle) {
            EXPECT_EQ(dialog->titleTextField()->text(), c.title);
        }
        EXPECT_EQ(!dialog->messageTextField()->isHidden(), !c.message.trimmed().isEmpty());
        const bool hasCheck = !c.checkTitle.trimmed().isEmpty();
        EXPECT_EQ(!dialog->checkButton()->isHidden(), hasCheck);
        if (hasCheck) {
            EXPECT_EQ(dialog->checkButton()->text(), c.checkTitle);
            EXPECT_EQ(dialog->checkButton()->palette().color(QPalette::ButtonText), QColor(0x99, 0x99, 0x99));
        }
        EXPECT_EQ(!dialog->imageView()->isHidden(), c.image);
        // The header band shows whatever the title does.
        EXPECT_FALSE(dialog->titleView()->isHidden());
        dialog->dismissController();
        settle();
    }
}

TEST(QVWarningViewControllerTest, ButtonTitlesAndPropertiesAfterLoading)
{
    KeyWindow window;
    Outcome outcome;
    QPointer<QVWarningViewController> keep = makeDialog(outcome, 1);
    keep->presentAsModalWindow(&window);
    EXPECT_EQ(keep->confirmButton()->text(), u"确定"_s);
    EXPECT_EQ(keep->cancelButton()->text(), u"取消"_s);
    // Read once at loading: later changes show nothing.
    keep->setTitleMessage(u"新的标题"_s);
    EXPECT_EQ(keep->titleTextField()->text(), u"提示"_s);
    // Not settled yet: the second dialog reports to the same outcome, and the check at the end
    // covers both.
    keep->dismissController();

    QPointer<QVWarningViewController> titled = makeDialog(outcome, 1);
    // Set before presenting, because titles are read at loading. The first dialog set none and got
    // the default ones.
    titled->setConfirmTitle(u"去设置"_s);
    titled->setCancelTitle(u"知道了"_s);
    titled->presentAsModalWindow(&window);
    EXPECT_EQ(titled->confirmButton()->text(), u"去设置"_s);
    EXPECT_EQ(titled->cancelButton()->text(), u"知道了"_s);
    EXPECT_EQ(titled->confirmButton()->state(), 1);
    EXPECT_EQ(titled->cancelButton()->state(), 0);
    titled->dismissController();
    settle();
    EXPECT_TRUE(outcome.blocks.isEmpty());
}

TEST(QVWarningViewControllerTest, DrawsTheHeaderBandAndTheButtonColours)
{
    KeyWindow window;
    Outcome outcome;
    QPointer<QVWarningViewController> dialog = makeDialog(outcome, 1);
    dialog->presentAsModalWindow(&window);
    const QImage image = render(dialog);
    const QColor blue(0x1e, 0x93, 0xfa), band(0xed, 0xf0, 0xf5), white(Qt::white);

    const QRect header = dialog->titleView()->geometry();
    // 3 in from the left edge of the header, away from the title.
    EXPECT_TRUE(sameColor(pixelAt(image, header.left() + 3, header.center().y()), band));
    // A point 4 below the message and near the left edge, where the plain background of the body
    // shows.
    const QPoint below(5, dialog->messageTextField()->geometry().bottom() + 4);
    EXPECT_TRUE(sameColor(pixelAt(image, below.x(), below.y()), white));

    const QRect confirm = dialog->confirmButton()->geometry();
    // 6 in from the edge is past the border and before the title, so this is the button's fill.
    // The next check takes the edge column itself, with a wider tolerance for blending. Confirm is
    // blue in both places; cancel is white inside with a blue edge.
    EXPECT_TRUE(sameColor(pixelAt(image, confirm.left() + 6, confirm.center().y()), blue));
    EXPECT_TRUE(sameColor(pixelAt(image, confirm.left(), confirm.center().y()), blue, 40));
    const QRect cancel = dialog->cancelButton()->geometry();
    EXPECT_TRUE(sameColor(pixelAt(image, cancel.left() + 6, cancel.center().y()), white));
    EXPECT_TRUE(sameColor(pixelAt(image, cancel.left(), cancel.center().y()), blue, 40));
    dialog->dismissController();
    settle();
}

TEST(QVWarningViewControllerTest, OpeningEndsARunningSnipWithoutAResult)
{
    KeyWindow window;
    FakeSnipManager snip;
    // Set on the class and not on one dialog, so it reaches the dialogs made in both passes.
    QVWarningViewController::setSnipManager(&snip);
    for (bool working : {true, false}) {
        SCOPED_TRACE(working);
        snip.working = working;
        snip.endCalls = 0;
        Outcome outcome;
        QPointer<QVWarningViewController> dialog = makeDialog(outcome, 0);
        // Making and configuring the dialog must leave the capture alone; it ends on presenting.
        EXPECT_EQ(snip.endCalls, 0);
        dialog->presentAsModalWindow(&window);
        // With no capture running, the manager must not be asked to end one.
        EXPECT_EQ(snip.endCalls, working ? 1 : 0);
        EXPECT_FALSE(snip.endedWithImage);
        dialog->dismissController();
        settle();
    }
    // The fake lives on this test's stack, so a later dialog would reach a dead object if it
    // stayed set.
    QVWarningViewController::setSnipManager(nullptr);
}

TEST(QVWarningViewControllerTest, DismissingFromCodeRunsNeitherBlock)
{
    KeyWindow window;
    // These are the types for which closing the window runs a block, so a silent result here shows
    // that dismissing takes another path.
    for (qint64 type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        Outcome outcome;
        QPointer<QVWarningViewController> dialog = makeDialog(outcome, type);
        dialog->presentAsModalWindow(&window);
        dialog->dismissController();
        // A close that follows is no second dismissal.
        if (dialog)
            dialog->close();
        // The block of the close, if one had been queued, would run here and show up in the
        // outcome.
        settle();
        EXPECT_TRUE(dialog.isNull());
        EXPECT_TRUE(outcome.blocks.isEmpty());
    }
}
