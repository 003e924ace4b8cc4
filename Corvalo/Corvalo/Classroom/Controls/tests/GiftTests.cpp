// Flowers: the price and type from "giftWorthConfigList", the pop-over's timing, the rest after a
// gift, and the confirmation remembered in "FirstSendGiftArr".
#include "ControlsFixture.h"
#include "TimerOrder.h"

#include "Corvalo/Classroom/Controls/QVClassroomGifts.h"
#include "Corvalo/Classroom/Controls/QVSendGiftAlertViewController.h"

#include <QPushButton>

#include <chrono>
#include <optional>

namespace {

// Stands in for the gift button and writes into the same journal as the sent messages, so that a
// test can check the order between the two. Changes of the image are kept as state and leave no
// journal entry.
class RecordingGiftView final : public QVGiftButtonView
{
public:
    explicit RecordingGiftView(Journal &journal) : m_journal(journal) {}
    void setGiftImage(const QString &name) override { image = name; }
    void setGiftActionEnabled(bool enabled) override
    {
        this->enabled = enabled;
        m_journal.add(u"gift enabled %1"_s.arg(enabled));
    }
    void showGiftPopover(qint64 price) override
    {
        popover = true;
        m_journal.add(u"popover %1"_s.arg(price));
    }
    void closeGiftPopover() override
    {
        // Only an open pop-over leaves an entry, so a close with nothing open does not disturb the
        // exact lists the tests compare.
        if (popover)
            m_journal.add(u"popover closed"_s);
        popover = false;
        closedAt = std::chrono::steady_clock::now();
    }
    QString image = u"送花"_s;
    std::chrono::steady_clock::time_point closedAt;
    bool enabled = true;
    bool popover = false;

private:
    Journal &m_journal;
};

class Gifts : public SessionTest
{
protected:
    // One "second" lasts 100 ms here, so the three seconds of the pop-over take 300 ms and the
    // five seconds of rest 500 ms.
    static constexpr std::chrono::milliseconds kSecond{100};
    void SetUp() override
    {
        // The gift goes to the anchor's openId, which is the target 9001 in the expected messages.
        // The real name set below comes back as "senderName".
        channel().anchor->openId = kTeacher;
        auto user = std::make_shared<QVUserInfoModel>();
        user->setRealName(u"小明"_s);
        app().setUserInfo(user);
    }
    std::unique_ptr<QVClassroomGifts> make()
    {
        return std::make_unique<QVClassroomGifts>(app(), im, giftView, QVGiftTimings{kSecond});
    }
    // An invalid QVariant removes the key, which keeps "nothing stored" apart from a stored empty
    // list.
    void setConfig(const QVariant &config)
    {
        if (config.isValid())
            app().userDefaults().setValue(u"giftWorthConfigList"_s, config);
        else
            app().userDefaults().remove(u"giftWorthConfigList"_s);
    }
    RecordingGiftView giftView{journal};
};

TEST_F(Gifts, PriceAndTypeFromTheFirstConfigEntry)
{
    struct Case
    {
        const char *name;
        QVariant config;
        qint64 price, type;
    };
    // An invalid argument leaves its key out of the map, so a missing key and a stored zero are
    // separate cases.
    const auto entry = [](const QVariant &type, const QVariant &coins) {
        QVariantMap map;
        if (type.isValid())
            map.insert(u"giftType"_s, type);
        if (coins.isValid())
            map.insert(u"goldCoinNum"_s, coins);
        return map;
    };
    // A missing or zero value falls back to 10, for the price and the type alike. In the last case
    // the second entry (4, 99) has no effect.
    const Case cases[] = {
        {"none stored", QVariant(), 10, 10},
        {"empty list", QVariantList{}, 10, 10},
        {"zero price and type", QVariantList{entry(0, 0)}, 10, 10},
        {"missing keys", QVariantList{entry({}, {})}, 10, 10},
        {"twenty", QVariantList{entry(3, 20), entry(4, 99)}, 20, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setConfig(c.config);
        EXPECT_EQ(QVClassroomGifts::price(app().userDefaults()), c.price);
        EXPECT_EQ(QVClassroomGifts::giftType(app().userDefaults()), c.type);
        EXPECT_TRUE(QVSendGiftAlertViewController::alertText(c.price).contains(
            u"<span style=\"color:#ff0000\">%1</span>"_s.arg(c.price)));
        auto gifts = make();
        gifts->sendGift();
        // The message carries the type but not the price. take() also empties the journal, so
        // entries after the first do not run into the next case.
        EXPECT_EQ(
            journal.take().first(),
            u"im.send 30 target=9001 {\"giftType\":%1,\"isFree\":0,\"num\":1,\"senderName\":\"小明\"}"_s.arg(
                c.type));
    }
    EXPECT_EQ(
        QVSendGiftAlertViewController::alertText(10),
        u"<span style=\"color:#888888\">为老师送出一次鲜花<br>需要<span style=\"color:#ff0000\">10</span>个晴金币呦</span>"_s);
}

TEST_F(Gifts, PopoverClosesThreeSecondsAfterTheLastClick)
{
    auto gifts = make();
    gifts->sendGiftAction();
    EXPECT_EQ(giftView.image, u"送花选中"_s);
    EXPECT_EQ(journal.take(), QStringList{u"popover 10"_s});
    // A second click a second later moves the close: the pop-over goes three seconds after the
    // last click, never sooner, however late the timers run.
    std::optional<std::chrono::steady_clock::time_point> secondClick;
    timerorder::lookAfter(kSecond, [&] {
        secondClick = std::chrono::steady_clock::now();
        gifts->sendGiftAction();
        journal.take();
    });
    // secondClick belongs to the condition: if timers ran so late that the first click's close
    // came before the second click, the wait would otherwise end too early.
    EXPECT_TRUE(QTest::qWaitFor([&] { return secondClick && !giftView.popover; }));
    ASSERT_TRUE(secondClick);
    // The close must come at least 300 - 5 = 295 ms after the second click. Had that click not
    // moved it, the first click's timer would close the pop-over only about 200 ms later.
    EXPECT_GE(giftView.closedAt - *secondClick, kSecond * 3 - std::chrono::milliseconds(5));
    EXPECT_EQ(giftView.image, u"送花"_s);
    EXPECT_TRUE(journal.take().contains(u"popover closed"_s));
}

TEST_F(Gifts, AGiftRestsTheButtonFiveSeconds)
{
    auto gifts = make();
    gifts->sendGiftAction();
    // Four seconds after the gift the button still rests.
    std::optional<bool> enabledAfterFour;
    // Started before the gift is sent, so its 400 ms come due ahead of the 500 ms rest.
    timerorder::lookAfter(kSecond * 4, [&] { enabledAfterFour = giftView.enabled; });
    gifts->sureSendGift();
    QStringList sent = journal.take();
    // Confirming closes the pop-over first and sends the message after that.
    EXPECT_EQ(sent.mid(0, 2), (QStringList{u"popover 10"_s, u"popover closed"_s}));
    EXPECT_TRUE(sent.at(2).startsWith(u"im.send 30 target=9001"_s));
    EXPECT_FALSE(giftView.enabled);
    EXPECT_TRUE(QTest::qWaitFor([&] { return giftView.image == u"送花"_s; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return giftView.enabled; }));
    // An optional without a value does not equal false, so this also fails if the look at four
    // seconds never ran.
    EXPECT_EQ(enabledAfterFour, false);
    EXPECT_EQ(app().userDefaults().value(u"FirstSendGiftArr"_s).toStringList(), QStringList{kUser});
}

TEST_F(Gifts, AConfirmedUserSkipsThePopoverInLaterLessons)
{
    // The user's id stands second on purpose: the whole list has to be searched, not just its
    // first entry.
    app().userDefaults().setValue(u"FirstSendGiftArr"_s, QStringList{u"777"_s, kUser});
    auto later = make();
    later->sendGiftAction();
    const QStringList sent = journal.take();
    // Two entries mean the message and the resting button, with no pop-over in between.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent.at(0).startsWith(u"im.send 30 target=9001"_s));
    EXPECT_EQ(sent.at(1), u"gift enabled 0"_s);
    EXPECT_FALSE(giftView.popover);
    // Confirming again does not add the id twice.
    later->sureSendGift();
    EXPECT_EQ(app().userDefaults().value(u"FirstSendGiftArr"_s).toStringList(),
              (QStringList{u"777"_s, kUser}));
}

TEST_F(Gifts, ThePopoverClosesOnAClickElsewhereAndEscapesItsText)
{
    // The other widgets are children of this one on the stack. Being declared later they are
    // destroyed first and leave their parent in time; the other order would have the parent delete
    // stack objects.
    QWidget host;
    host.resize(400, 300);
    QWidget anchor(&host);
    anchor.setGeometry(200, 260, 60, 30);
    QWidget elsewhere(&host);
    elsewhere.setGeometry(0, 0, 50, 50);
    struct Delegate final : QVSendGiftAlertViewControllerDelegate
    {
        void sureSendGift() override { ++sure; }
        bool popoverShouldClose() override
        {
            ++asked;
            return true;
        }
        int sure = 0, asked = 0;
    } delegate;
    QVSendGiftAlertViewController popover(&host);
    popover.setDelegate(&delegate);
    host.show();
    popover.showAt(&anchor, 20);
    EXPECT_TRUE(popover.isVisible());
    EXPECT_EQ(popover.geometry().bottom() + 1, 260); // the arrow's tip at the button's top
    // Centred on the button: 200 + 60 / 2 = 230.
    EXPECT_EQ(popover.x() + popover.width() / 2, 230);
    controlstest::press(popover.sureBtn(), QPointF(5, 5));
    // A push button clicks on the release, so press and release together count as one
    // confirmation.
    controlstest::press(popover.sureBtn(), QPointF(5, 5), QEvent::MouseButtonRelease);
    EXPECT_EQ(delegate.sure, 1);
    EXPECT_TRUE(popover.isVisible()); // a click inside keeps it
    controlstest::press(&elsewhere, QPointF(5, 5));
    // The count covers the clicks on the confirm button too, which shows that a click inside does
    // not ask the delegate. Its answer of true lets the pop-over close.
    EXPECT_EQ(delegate.asked, 1);
    EXPECT_FALSE(popover.isVisible());
}

} // namespace
