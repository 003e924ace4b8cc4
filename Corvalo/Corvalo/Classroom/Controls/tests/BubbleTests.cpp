// The delay and load bubbles' state machine on scaled timers, with fake bubbles.
#include "ControlsFixture.h"
#include "TimerOrder.h"

#include "Corvalo/Classroom/Controls/QVClassroomBubbles.h"

namespace {

// Drives the hover, warning and leave calls of the bubble controller against fakes that write to a
// journal instead of drawing. Parts gives the controller the indicator's centre, a factory and a
// short rest, and the factory leaves a raw pointer to the new fake in lag or cpu, so a test can
// look into it. A hover shows its bubble when the rest has run out, while a warning shows at once.
// Tests therefore make a call, let the rest pass and then take the journal. Both pointers stay
// null until the controller first asks for that bubble.
class FakeBubble final : public QVClassroomBubble
{
public:
    FakeBubble(QString name, Journal &journal, QRectF frame)
        : frame(frame), m_name(std::move(name)), m_journal(journal)
    {}
    qint64 type() const override { return m_type; }
    void setType(qint64 type) override { m_type = type; }
    qint64 needRemove() const override { return m_needRemove; }
    void setNeedRemove(qint64 value) override { m_needRemove = value; }
    void setStartX(qreal x) override { startX = x; }
    void setReading(double value) override { reading = value; }
    void addToView() override
    {
        shown = true;
        // The entry is written with the values held at this moment, so type and start position
        // must be set before the bubble is added. A call in the wrong order would read "type 0 at
        // -1".
        m_journal.add(u"%1 shown type %2 at %3"_s.arg(m_name).arg(m_type).arg(startX));
    }
    void removeFromSuperview() override
    {
        if (shown)
            m_journal.add(u"%1 removed"_s.arg(m_name));
        shown = false;
    }
    QRectF frame;
    qreal startX = -1;
    double reading = -1;
    bool shown = false;

private:
    QString m_name;
    Journal &m_journal;
    qint64 m_type = 0, m_needRemove = 0;
};

class Bubbles : public ::testing::Test
{
protected:
    static constexpr std::chrono::milliseconds kRest{40};
    Bubbles()
    {
        QVClassroomBubbles::Parts parts;
        parts.indicatorCentre = [this](QVClassroomBubbles::Kind kind) {
            return kind == QVClassroomBubbles::Delay ? lagCentre : cpuCentre;
        };
        parts.makeBubble = [this](QVClassroomBubbles::Kind kind, const QRectF &frame) {
            auto bubble = std::make_unique<FakeBubble>(
                kind == QVClassroomBubbles::Delay ? u"lag"_s : u"cpu"_s, journal, frame);
            (kind == QVClassroomBubbles::Delay ? lag : cpu) = bubble.get();
            ++made;
            return bubble;
        };
        parts.rest = kRest;
        bubbles = std::make_unique<QVClassroomBubbles>(std::move(parts));
    }
    // Every rest started before has run out.
    static void rest() { EXPECT_TRUE(timerorder::passTimers(kRest * 3 / 2)); }

    // Declared before the controller, so it is destroyed after it: the fakes hold a reference to
    // this journal.
    Journal journal;
    qreal lagCentre = 1100, cpuCentre = 1180;
    FakeBubble *lag = nullptr, *cpu = nullptr;
    int made = 0;
    std::unique_ptr<QVClassroomBubbles> bubbles;
};

TEST_F(Bubbles, InformationAfterRestingAndGoneWhenLeaving)
{
    bubbles->qvLAGViewMouseEnterWithLAG(180);
    // Starts as true so that the test fails if the look at 20 ms never runs.
    bool shownHalfway = true;
    timerorder::lookAfter(kRest / 2, [&] { shownHalfway = !journal.entries.isEmpty(); });
    rest();
    EXPECT_FALSE(shownHalfway);
    EXPECT_EQ(journal.take(), QStringList{u"lag shown type 1 at 1100"_s});
    EXPECT_EQ(lag->reading, 180);
    EXPECT_EQ(lag->frame, QRectF(1100, 30, 100, 50));
    bubbles->qvLAGViewMouseExit();
    EXPECT_EQ(journal.take(), QStringList{u"lag removed"_s});
    EXPECT_EQ(lag->needRemove(), 2);

    // Leaving within the rest shows nothing.
    bubbles->qvCpuMouseEnterWithUsage(42.5);
    // The exit comes at 12 ms of a 40 ms rest, and the wait of 60 ms then outlasts the hover's
    // timer.
    timerorder::lookAfter(kRest * 3 / 10, [&] { bubbles->qvCpuMouseExit(); });
    rest();
    EXPECT_TRUE(journal.take().isEmpty());
    // Reading through cpu needs a made bubble, so the hover must create it even though it is never
    // shown.
    EXPECT_FALSE(cpu->shown);
}

TEST_F(Bubbles, AWarningStaysAndWinsOverAWaitingHover)
{
    bubbles->qvLAGViewMouseEnterWithLAG(150);
    bubbles->qvLAGViewLAGThan200MS();
    EXPECT_EQ(journal.take(), QStringList{u"lag shown type 2 at 1100"_s});
    rest();
    // The waiting hover did not switch it back to information.
    EXPECT_EQ(lag->type(), 2);
    EXPECT_TRUE(journal.take().isEmpty());
    // Hovering and leaving change nothing while the warning is up.
    bubbles->qvLAGViewMouseEnterWithLAG(90);
    bubbles->qvLAGViewMouseExit();
    rest();
    EXPECT_TRUE(lag->shown);
    EXPECT_EQ(lag->needRemove(), 3);
    // Still the fake's initial -1: neither the 150 of the first hover nor the 90 of the second was
    // written to the bubble.
    EXPECT_EQ(lag->reading, -1);
    EXPECT_TRUE(journal.take().isEmpty());
}

TEST_F(Bubbles, EachBubbleIsMadeOnceAndCentredOnItsOwnIndicator)
{
    bubbles->qvCpuUsageViewCpuThan80();
    bubbles->qvLAGViewLAGThan200MS();
    EXPECT_EQ(journal.take(), (QStringList{u"cpu shown type 2 at 1180"_s, u"lag shown type 2 at 1100"_s}));
    EXPECT_EQ(cpu->frame, QRectF(1180, 30, 100, 50));

    // The window was resized: the delay bubble follows its indicator; the load bubble keeps the
    // place it was made with.
    lagCentre = 900;
    cpuCentre = 990;
    cpu->setType(1); // its close button ended the warning
    cpu->setNeedRemove(2);
    lag->setType(1);
    lag->setNeedRemove(2);
    bubbles->qvLAGViewMouseEnterWithLAG(20);
    bubbles->qvCpuMouseEnterWithUsage(12);
    rest();
    EXPECT_EQ(lag->startX, 900);
    EXPECT_EQ(cpu->startX, 1180);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(cpu->reading, 12);
}

} // namespace
