// The capture's state machine as one table: each row runs its set-up events from a start state,
// then one event, and states the next state and what the machine asked its host to do.
#include "SnipCaptureMachine.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace QVSnip;

namespace {

// Stands in for the capture's window and writes each action the machine asks for into calls, in
// order, so a test can compare whole sequences. It also keeps the shapes it is given and imitates
// the text editor with a flag and a prepared text.
class RecordingHost : public SnipCaptureHost
{
public:
    // Tests clear this after their set-up, so that only the calls of the event under test remain.
    QStringList calls;
    bool editing = false;
    QList<DrawPathInfo> shapes;
    // Empty until the machine first reports a shape in progress, which lets a test tell "nothing
    // drawn" from an empty shape.
    std::optional<DrawPathInfo> current;
    // What the editor returns on closing; a test sets it before the event that closes the editor.
    QString editorText;
    QPointF editorOpenedAt;

    void captureAppScreen() override { calls << QStringLiteral("captureAppScreen"); }
    void setupTool() override { calls << QStringLiteral("setupTool"); }
    void showToolkit() override { calls << QStringLiteral("showToolkit"); }
    void hideToolkit() override { calls << QStringLiteral("hideToolkit"); }
    void showTip() override { calls << QStringLiteral("showTip"); }
    void hideTip() override { calls << QStringLiteral("hideTip"); }
    void setNeedsDisplay() override { calls << QStringLiteral("display"); }
    void redrawView() override { calls << QStringLiteral("redrawView"); }
    void setupDrawPath() override { calls << QStringLiteral("setupDrawPath"); }
    void onOK() override { calls << QStringLiteral("onOK"); }
    void endCapture() override { calls << QStringLiteral("endCapture"); }
    void setCurrentShape(const DrawPathInfo &shape) override
    {
        calls << QStringLiteral("current");
        current = shape;
    }
    void appendShape(const DrawPathInfo &shape) override
    {
        calls << QStringLiteral("append");
        shapes.append(shape);
    }
    void setNeedsDisplayLayer() override { calls << QStringLiteral("displayLayer"); }
    void setNeedsDisplayInRegion() override { calls << QStringLiteral("displayRegion"); }
    // A query and not an action, so it leaves no entry in calls.
    bool isEditingText() const override { return editing; }
    void openTextEditor(const QPointF &point) override
    {
        calls << QStringLiteral("openEditor");
        editing = true;
        editorOpenedAt = point;
    }
    std::pair<QString, QSizeF> closeTextEditor() override
    {
        calls << QStringLiteral("closeEditor");
        editing = false;
        // The fixed size makes the far corner of a text shape predictable: from (200, 212) it lies
        // at (200 + 120, 212 - 24) = (320, 188).
        return {editorText, QSizeF(120, 24)};
    }
};

// Events of the table: move, press, double (press with click count 2), drag, release, tool:<tag>.
struct Event
{
    // Selects the branch in run.
    QString kind;
    QPointF at;
    // Read only for tool events.
    int tag = 0;
};

Event move(QPointF p)
{
    return {QStringLiteral("move"), p};
}
Event press(QPointF p)
{
    return {QStringLiteral("press"), p};
}
Event twice(QPointF p)
{
    return {QStringLiteral("double"), p};
}
Event drag(QPointF p)
{
    return {QStringLiteral("drag"), p};
}
Event release(QPointF p)
{
    return {QStringLiteral("release"), p};
}
Event tool(int tag)
{
    return {QStringLiteral("tool"), {}, tag};
}

// The last branch takes every kind not named before it, so a new kind of event needs its own
// branch ahead of it.
void run(SnipCaptureMachine &machine, const Event &e)
{
    if (e.kind == QLatin1String("move"))
        machine.mouseMoved(e.at);
    else if (e.kind == QLatin1String("press"))
        machine.mouseDown(e.at, 1);
    else if (e.kind == QLatin1String("double"))
        machine.mouseDown(e.at, 2);
    else if (e.kind == QLatin1String("drag"))
        machine.mouseDragged(e.at);
    else if (e.kind == QLatin1String("release"))
        machine.mouseUp(e.at);
    else
        machine.toolClick(e.tag);
}

// The machine works on the shared state and the host through references. Both are declared before
// it, so they exist when it is built and outlive it on destruction.
struct Machine
{
    SnipSharedState shared;
    RecordingHost host;
    SnipCaptureMachine machine{shared, host};
    Machine()
    {
        // Regions are clipped to this frame; its origin at zero keeps panel and screen coordinates
        // equal.
        machine.setPanelFrame({0, 0, 1280, 1024});
        machine.setCaptureWindowRect({100, 100, 400, 300}); // the proposed window
    }
};

// Expected when a release leaves state 2 or 3 for state 4. The order counts, and the display is
// requested twice: before the tool bar appears and after the tip has gone.
const QStringList kReleaseToAdjust{QStringLiteral("display"), QStringLiteral("showToolkit"),
                                   QStringLiteral("hideTip"), QStringLiteral("display")};

} // namespace

// By the rows below, state 1 proposes a window, 2 has the button down on it, 3 drags out a new
// region, 4 adjusts the region and 5 annotates it. The state is written directly, so a row does
// not depend on the events that would normally lead there.
TEST(SnipCaptureMachine, TransitionTable)
{
    struct Row
    {
        const char *what;
        long state;
        // Run before the event to give it a grabbed handle or a started shape; the calls they
        // cause are not compared.
        QList<Event> setUp;
        Event event;
        long next;
        // The complete list in order, so an extra call fails the row just as a missing one does.
        QStringList calls;
    };
    // The proposed window spans x 100 to 500 and y 100 to 400: the first point is inside it, the
    // second outside it but still on the panel.
    const QPointF in(300, 250), far(900, 900);
    const QStringList none;
    const Row rows[] = {
        {"1 move proposes the window", 1, {}, move(in), 1, {QStringLiteral("captureAppScreen")}},
        {"1 press adds the hidden tool bar",
         1,
         {},
         press(in),
         2,
         {QStringLiteral("setupTool"), QStringLiteral("hideToolkit")}},
        {"1 drag is ignored", 1, {}, drag(in), 1, none},
        {"1 release is ignored", 1, {}, release(in), 1, none},
        {"2 drag starts selecting", 2, {}, drag(far), 3, {QStringLiteral("redrawView")}},
        {"3 drag keeps selecting", 3, {}, drag(far), 3, {QStringLiteral("redrawView")}},
        {"2 release keeps the proposed region", 2, {}, release(in), 4, kReleaseToAdjust},
        {"3 release ends the selection", 3, {}, release(far), 4, kReleaseToAdjust},
        {"2 move does nothing", 2, {}, move(in), 2, none},
        {"4 move does nothing", 4, {}, move(in), 4, none},
        {"4 press hides the tool bar", 4, {}, press(in), 4, {QStringLiteral("hideToolkit")}},
        {"4 drag after grabbing the inside moves",
         4,
         {press(in)},
         drag(far),
         4,
         {QStringLiteral("showTip"), QStringLiteral("redrawView")}},
        {"4 drag after grabbing nothing does nothing", 4, {press({20, 20})}, drag(far), 4, none},
        {"4 release shows the tool bar",
         4,
         {press(in)},
         release(in),
         4,
         {QStringLiteral("showToolkit"), QStringLiteral("hideTip"), QStringLiteral("display")}},
        {"2 double click finishes", 2, {}, twice(in), 2, {QStringLiteral("onOK")}},
        {"3 double click finishes", 3, {}, twice(in), 3, {QStringLiteral("onOK")}},
        {"4 double click finishes", 4, {}, twice(in), 4, {QStringLiteral("onOK")}},
        {"5 double click finishes", 5, {}, twice(in), 5, {QStringLiteral("onOK")}},
        {"4 cancel ends without a result", 4, {}, tool(0), 4, {QStringLiteral("endCapture")}},
        {"4 OK finishes", 4, {}, tool(1), 4, {QStringLiteral("onOK")}},
        {"4 rectangle tool starts annotating",
         4,
         {},
         tool(2),
         5,
         {QStringLiteral("setupDrawPath"), QStringLiteral("display")}},
        {"4 text tool starts annotating",
         4,
         {},
         tool(6),
         5,
         {QStringLiteral("setupDrawPath"), QStringLiteral("display")}},
        {"4 unknown tag does nothing", 4, {}, tool(7), 4, none},
        {"5 another tool", 5, {}, tool(4), 5, {QStringLiteral("setupDrawPath"), QStringLiteral("display")}},
        {"5 press inside starts a shape", 5, {}, press(in), 5, none},
        {"5 drag draws the shape in progress",
         5,
         {press(in)},
         drag(far),
         5,
         {QStringLiteral("current"), QStringLiteral("displayLayer")}},
        {"5 release keeps the shape",
         5,
         {press(in)},
         release(far),
         5,
         {QStringLiteral("append"), QStringLiteral("displayRegion")}},
        {"5 press outside does nothing", 5, {}, press(far), 5, none},
        {"5 drag without a shape does nothing", 5, {press(far)}, drag(in), 5, none},
        {"5 release without a shape does nothing", 5, {}, release(in), 5, none},
        {"5 move does nothing", 5, {}, move(in), 5, none},
    };
    for (const Row &row : rows) {
        // A fresh machine for each row, so that no region, shape or state carries over.
        Machine m;
        m.shared.captureState = row.state;
        for (const Event &e : row.setUp)
            run(m.machine, e);
        m.host.calls.clear();
        run(m.machine, row.event);
        EXPECT_EQ(m.shared.captureState, row.next) << row.what;
        EXPECT_EQ(m.host.calls, row.calls) << row.what;
    }
}

// Tags 0 and 1 are cancel and OK, so the draw types start at tag 2: the rectangle tool gives 0 and
// the text tool, tag 6, gives 4.
TEST(SnipCaptureMachine, ToolTagsChooseTheDrawType)
{
    for (int tag = 2; tag <= 6; ++tag) {
        Machine m;
        m.shared.captureState = 4;
        m.machine.toolClick(tag);
        EXPECT_EQ(m.shared.drawType, tag - 2);
    }
}

// Each drag is measured from the press at (100, 100) and not from the previous drag, so the region
// can shrink and change sides freely.
TEST(SnipCaptureMachine, DraggingANewRegion)
{
    Machine m;
    m.machine.mouseDown({100, 100}, 1);
    m.machine.mouseDragged({200, 150});
    // Counting both end points gives 200 - 100 + 1 = 101 by 150 - 100 + 1 = 51.
    EXPECT_EQ(m.machine.captureWindowRect(), QRectF(100, 100, 101, 51)) << "both points included";
    m.machine.mouseDragged({100, 100});
    EXPECT_EQ(m.machine.captureWindowRect(), QRectF(100, 100, 1, 1)) << "never below 1 x 1";
    m.machine.mouseDragged({50, 20});
    // The smaller coordinates become the origin, and the sizes are 100 - 50 + 1 = 51 and 100 - 20
    // + 1 = 81.
    EXPECT_EQ(m.machine.captureWindowRect(), QRectF(50, 20, 51, 81)) << "dragged backwards";
    m.machine.mouseDragged({1400, -30});
    // The panel ends at x 1280, which leaves 1280 - 100 = 1180. Below, y stops at 0, so the height
    // is 100 + 1 = 101.
    EXPECT_EQ(m.machine.captureWindowRect(), QRectF(100, 0, 1180, 101)) << "clipped to the panel";
}

// The drag rectangle keeps its sign between events while the capture region is its normalised
// form. Working on from the normalised one would swap the grabbed corner for another after a flip.
TEST(SnipCaptureMachine, ResizeFlipsAndEveryEventAppliesOnlyItsOwnMovement)
{
    Machine m;
    m.shared.captureState = 4;
    m.machine.setCaptureWindowRect({100, 100, 200, 100});
    // With y pointing up, the top-left corner of this region is (100, 200).
    m.machine.mouseDown({95, 205}, 1); // 5 points outside the top-left corner
    EXPECT_EQ(m.machine.dragDirection(), 0);
    // The movement is 105 right and 55 down, so the left edge goes to 205 and the size shrinks to
    // 200 - 105 = 95 by 100 - 55 = 45.
    m.machine.mouseDragged({200, 150});
    EXPECT_EQ(m.machine.captureWindowRect(), QRectF(205, 100, 95, 45));
    // Only the movement since the last event counts, 200 right and 100 down: the left edge goes to
    // 405, the width to 95 - 200 = -105 and the height to 45 - 100 = -55.
    m.machine.mouseDragged({400, 50}); // past the bottom-right corner
    EXPECT_EQ(m.machine.dragWindowRect(), QRectF(405, 100, -105, -55));
    EXPECT_EQ(m.machine.captureWindowRect(), QRectF(300, 45, 105, 55));
    // The start point follows the pointer after each event; if it stayed at the press, the earlier
    // movement would be added again.
    EXPECT_EQ(m.machine.startPoint(), QPointF(400, 50));
}

TEST(SnipCaptureMachine, MovingAgainstTheEdgeAndBack)
{
    Machine m;
    m.shared.captureState = 4;
    m.machine.setCaptureWindowRect({100, 100, 200, 100});
    m.machine.mouseDown({200, 150}, 1);
    EXPECT_EQ(m.machine.dragDirection(), 8);
    // The pointer travels 150 left, but the region has just 100 of room. The start point therefore
    // advances by 100 only, to x 100, and keeps its place inside the region.
    m.machine.mouseDragged({50, 150});
    EXPECT_EQ(m.machine.captureWindowRect(), QRectF(0, 100, 200, 100)) << "stopped at the left edge";
    m.machine.mouseDragged({30, 150});
    EXPECT_EQ(m.machine.captureWindowRect(), QRectF(0, 100, 200, 100));
    // Measured from the start point at x 100 the movement is 10, so the region follows at once
    // when the pointer passes the place where it was held. Measured from the last pointer
    // position, 30, it would jump by 80.
    m.machine.mouseDragged({110, 150});
    EXPECT_EQ(m.machine.captureWindowRect(), QRectF(10, 100, 200, 100)) << "back without dead travel";
}

// Follows one machine through several tools, so the order of the steps matters: each part builds
// on the shapes and the editor state left by the one before.
TEST(SnipCaptureMachine, PenTextAndToolChanges)
{
    Machine m;
    m.shared.captureState = 4;
    m.machine.toolClick(5); // pen
    m.machine.mouseDown({150, 150}, 1);
    m.machine.mouseDragged({160, 150});
    // Stops the test here if nothing was drawn, before the optional is dereferenced.
    ASSERT_TRUE(m.host.current);
    EXPECT_EQ(m.host.current->points, QList<QPointF>{QPointF(160, 150)})
        << "the stroke starts at the first drag";
    m.machine.mouseDragged({170, 160});
    m.machine.mouseUp({180, 170});
    ASSERT_EQ(m.host.shapes.size(), 1);
    EXPECT_EQ(m.host.shapes[0].drawType, kDrawPen);
    // The two drag points; neither the press nor the release adds a point of its own.
    EXPECT_EQ(m.host.shapes[0].points.size(), 2);

    m.machine.toolClick(6); // text
    m.machine.mouseDown({200, 200}, 1);
    EXPECT_TRUE(m.host.editing);
    EXPECT_EQ(m.host.editorOpenedAt, QPointF(200, 200));
    // The box begins 12 points above the press, which is upwards because y grows up.
    EXPECT_EQ(m.machine.rectBeginPoint(), QPointF(200, 212)) << "the box's top-left corner";
    m.machine.mouseUp({200, 200});
    // Set before the next press, since closing the editor is what reads it.
    m.host.editorText = QStringLiteral("Hi");
    m.host.calls.clear();
    m.machine.mouseDown({300, 300}, 1); // a press in the region closes the editor only
    EXPECT_FALSE(m.host.editing);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. No openEditor appears in the list: the same press does not start a second text.
    EXPECT_EQ(m.host.calls, (QStringList{QStringLiteral("closeEditor"), QStringLiteral("append"),
                                         QStringLiteral("displayRegion")}));
    const DrawPathInfo &text = m.host.shapes.last();
    EXPECT_EQ(text.editText, QStringLiteral("Hi"));
    EXPECT_EQ(text.startPoint, QPointF(200, 212));
    EXPECT_EQ(text.endPoint, QPointF(320, 188));

    // A tool bar click closes an open editor first, keeping its text.
    m.machine.mouseDown({250, 250}, 1);
    // With the editor closed, a press opens it again, without choosing the tool anew.
    EXPECT_TRUE(m.host.editing);
    m.host.editorText = QStringLiteral("OK");
    m.host.calls.clear();
    m.machine.toolClick(1);
    // The text is appended before onOK, so it is among the shapes by the time the capture
    // finishes.
    EXPECT_EQ(m.host.calls, (QStringList{QStringLiteral("closeEditor"), QStringLiteral("append"),
                                         QStringLiteral("displayRegion"), QStringLiteral("onOK")}));
    EXPECT_EQ(m.host.shapes.last().editText, QStringLiteral("OK"));
}
