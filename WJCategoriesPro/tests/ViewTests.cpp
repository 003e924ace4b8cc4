/*
 * Exercises the widget helpers on real Qt widgets: y-up frames laid over Qt's y-down geometry,
 * aspect fitting, views made by registered name, child removal, shadows, and the text and editing
 * keys of fields and buttons. The frame test reads results back through both the helpers and
 * child.geometry(), so that matching errors in a getter and its setter cannot hide each other. The
 * view classes declared here use Q_OBJECT, which is why the moc output is included at the end.
 */
#include "UIKit/NSButton/NSButton+WJCommon.h"
#include "UIKit/NSTextField/NSTextField+WJCommon.h"
#include "UIKit/NSView/NSView+WJCommon.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A parent 100 high: a child's y-up origin y is 100 - qt y - height.
struct ViewFrame : ::testing::Test
{
    ViewFrame() : child(&parent) { parent.resize(200, 100); }
    // Declared before child, so it is built first and destroyed last. The child detaches itself on
    // destruction; in the other order the parent would try to delete a member that is not on the
    // heap.
    QWidget parent;
    QWidget child;
};

TEST_F(ViewFrame, FramesAreReadAndWrittenInYUpTerms)
{
    child.setGeometry(10, 20, 30, 40);
    // Qt y 20 with height 40 gives a y-up origin of 100 - 20 - 40 = 40.
    EXPECT_EQ(WJ::frame(&child), QRectF(10, 40, 30, 40));
    // top is the origin's y, which is the lower edge on screen, and bottom is origin plus height:
    // 40 + 40 = 80.
    EXPECT_DOUBLE_EQ(WJ::top(&child), 40);
    EXPECT_DOUBLE_EQ(WJ::bottom(&child), 80);

    WJ::setFrame(&child, QRectF(0, 10, 30, 20));
    EXPECT_DOUBLE_EQ(WJ::bottom(&child), 30) << "origin y 10 + height 20";
    EXPECT_EQ(child.geometry(), QRect(0, 70, 30, 20));

    WJ::setRight(&child, 100);
    EXPECT_DOUBLE_EQ(WJ::left(&child), 70) << "right 100 with width 30";
    EXPECT_DOUBLE_EQ(WJ::right(&child), 100);

    WJ::setHeight(&child, 50);
    EXPECT_EQ(WJ::frame(&child), QRectF(70, 10, 30, 50)) << "the origin (the lower edge) stays";
    // Qt y becomes 100 - 10 - 50 = 40, so the extra height grows upward on screen.
    EXPECT_EQ(child.geometry(), QRect(70, 40, 30, 50));

    // Moves the view without resizing it: 90 - 50 puts the origin at 40.
    WJ::setBottom(&child, 90);
    EXPECT_EQ(WJ::frame(&child), QRectF(70, 40, 30, 50));
    WJ::setTop(&child, 0);
    WJ::setLeft(&child, 5);
    WJ::setWidth(&child, 20);
    EXPECT_EQ(WJ::frame(&child), QRectF(5, 0, 20, 50));
    EXPECT_EQ(child.geometry(), QRect(5, 50, 20, 50)) << "a y-up origin 0 sits on the parent's bottom";
    WJ::setOrigin(&child, QPointF(1, 2));
    // Resizing after the move must keep the y-up origin, so Qt y has to follow the height: 100 - 2
    // - 4 = 94.
    WJ::setSize(&child, QSizeF(3, 4));
    EXPECT_EQ(WJ::origin(&child), QPointF(1, 2));
    EXPECT_EQ(WJ::size(&child), QSizeF(3, 4));
    EXPECT_DOUBLE_EQ(WJ::width(&child), 3);
    EXPECT_DOUBLE_EQ(WJ::height(&child), 4);
}

TEST(AspectFit, LargestCentredRectOfTheProportions)
{
    struct Case
    {
        QSizeF aspect;
        QRectF bounds;
        QRectF expected;
    };
    // For 16:9 in a 100 square the height is 100 * 9 / 16 = 56.25, and half of the remaining 43.75
    // is the offset 21.875. For 1:2 the width is 50 and x is 10 + 25 = 35. A zero side in the
    // proportions returns the bounds unchanged.
    const Case cases[] = {
        {{16, 9}, {0, 0, 100, 100}, {0, 21.875, 100, 56.25}},
        {{0, 9}, {0, 0, 100, 100}, {0, 0, 100, 100}},
        {{16, 0}, {5, 5, 10, 10}, {5, 5, 10, 10}},
        {{1, 2}, {10, 20, 100, 100}, {35, 20, 50, 100}},
        {{4, 3}, {0, 0, 400, 300}, {0, 0, 400, 300}},
    };
    for (const Case &test : cases)
        EXPECT_EQ(WJ::RectWithAspectRatioInsideRect(test.aspect, test.bounds), test.expected);
    // The new y is 10 - 2 - 4 = 4; flipping again would give 2 back.
    EXPECT_EQ(WJ::flippedRect(QRectF(1, 2, 3, 4), 10), QRectF(1, 4, 3, 4));
}

class PageView : public QLabel
{
    Q_OBJECT
};

class OtherView : public QWidget
{
    Q_OBJECT
};

TEST(Views, MadeByClassName)
{
    WJ::registerViewFactory(u"PageView"_s, [] { return new PageView; });
    WJ::registerViewFactory(u"Mismatch"_s, [] { return new OtherView; });
    // The views are created without a parent, so the caller has to own and delete them.
    std::unique_ptr<PageView> page(WJ::initFromXib<PageView>());
    EXPECT_TRUE(page);
    EXPECT_EQ(WJ::initFromXib(u"Mismatch"_s), nullptr) << "a view of another class is no answer";
    EXPECT_EQ(WJ::initFromXib(u"Unknown"_s), nullptr);
    std::unique_ptr<QWidget> label(WJ::initFromXib(u"PageView"_s));
    EXPECT_TRUE(label && label->inherits("QLabel"));
}

TEST(Views, RemoveAllSubviewsAndShadow)
{
    QWidget parent;
    // A QPointer turns null when its object is destroyed. As no event loop runs before the check,
    // the children must be deleted by the time the call returns, not just detached or scheduled
    // for deletion.
    QPointer<QWidget> first = new QWidget(&parent);
    QPointer<QWidget> second = new QLabel(&parent);
    QPointer<QWidget> grandChild = new QWidget(second);
    WJ::removeAllSubviews(&parent);
    EXPECT_TRUE(first.isNull() && second.isNull() && grandChild.isNull());
    EXPECT_TRUE(parent.findChildren<QWidget *>().isEmpty());

    WJ::setLayerShadow(&parent, Qt::red, QSizeF(2, 3), 4);
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(parent.graphicsEffect());
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->offset(), QPointF(2, -3)) << "an upward offset is negative in Qt";
    EXPECT_DOUBLE_EQ(shadow->blurRadius(), 4);
    EXPECT_EQ(shadow->color(), QColor(Qt::red));
}

TEST(TextField, PlaceholderOrValueAndButtonTitle)
{
    QLineEdit field;
    field.setPlaceholderText(u"账号"_s);
    // A value of only white space counts as empty, so the placeholder is used; a blank placeholder
    // in turn gives empty text.
    field.setText(u" \n"_s);
    EXPECT_EQ(WJ::placeholderOrStringValue(&field), u"账号"_s);
    field.setText(u"abc"_s);
    EXPECT_EQ(WJ::placeholderOrStringValue(&field), u"abc"_s);
    field.setText(QString());
    field.setPlaceholderText(u"  "_s);
    EXPECT_EQ(WJ::placeholderOrStringValue(&field), QString());

    QPushButton button(u"登录"_s);
    WJ::setTitleTextColor(&button, QColor(0x1e, 0x93, 0xfa));
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(0x1e, 0x93, 0xfa));
    QPushButton empty;
    const QColor before = empty.palette().color(QPalette::ButtonText);
    // A button without a title keeps its colour, and an invalid colour changes nothing.
    WJ::setTitleTextColor(&empty, Qt::red);
    WJ::setTitleTextColor(&button, QColor());
    EXPECT_EQ(empty.palette().color(QPalette::ButtonText), before);
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(0x1e, 0x93, 0xfa));
}

// Ctrl stands for Command; other modifier sets must not trigger the editing actions.
TEST(TextField, EditingShortcuts)
{
    QLineEdit field;
    field.setText(u"hello"_s);
    QClipboard *clipboard = QGuiApplication::clipboard();

    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        bool copies;
    };
    const Case cases[] = {
        {Qt::ControlModifier, true},
        {Qt::ControlModifier | Qt::AltModifier, false},
        {Qt::MetaModifier, false},
        {Qt::NoModifier, false},
    };
    for (const Case &test : cases) {
        // A known clipboard text before each case shows whether the key press copied anything.
        clipboard->setText(u"before"_s);
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_C, test.modifiers);
        EXPECT_EQ(clipboard->text(), test.copies ? u"hello"_s : u"before"_s) << int(test.modifiers);
        // Without a modifier the key types "c" over the selection, so the text is restored for the
        // next case.
        field.setText(u"hello"_s);
    }

    field.deselect();
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field.selectedText(), u"hello"_s);
    QTest::keyClick(&field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field.text(), QString());
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    // The cut left "hello" on the clipboard, and each paste is its own undo step, so one undo
    // removes only the second.
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.text(), u"hellohello"_s);
    QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field.text(), u"hello"_s);
    QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field.text(), u"hellohello"_s);
}

} // namespace

#include "ViewTests.moc"
