/*
 * Checks where the text fields place their text and what they do when the focus arrives by Tab.
 * The geometry is tested first as a plain calculation and then on real fields. The focus tests
 * send the event straight to the field and look at selection, caret and delegate right after it.
 */
#include "ControlTestSupport.h"

#include "Corvalo/CustomView/QVTextField/QVSupportTextField.h"
#include "Corvalo/CustomView/QVTextField/QVTextField.h"
#include "Corvalo/CustomView/QVTextField/QVVerticallyTextFieldCell.h"

#include <QFocusEvent>

using namespace ControlTest;
using namespace Qt::StringLiterals;

namespace {

// Keeps the fields it was told about, in order, so a test sees both the sender and the number of
// calls. Being a QObject, its deletion can be noticed by the field.
class RecordingFieldDelegate : public QObject, public QVSupportTextFieldDelegate
{
public:
    void sendBecomeFirstResponder(QVSupportTextField *field) override { fields << field; }
    QList<QVSupportTextField *> fields;
};

// QLineEdit selects its whole text when focus comes by Tab, which is the behaviour these fields
// must undo. sendEvent() delivers before it returns, so no event loop has to run before the
// checks.
void focusByTab(QWidget *field)
{
    QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field, &event);
}

} // namespace

TEST(QVVerticallyTextFieldCellTest, CentredTextRectangle)
{
    struct Case
    {
        QSizeF frame;
        std::optional<double> fontHeight;
        QRectF expected;
    };
    // The inset is 5 on both sides and the text is centred vertically: 200 - 2 * 5 = 190 wide, and
    // (30 - 17) / 2 = 6.5 from the top. Without a font height the rectangle has height 0 and lies
    // on the middle line, 30 / 2 = 15.
    const Case cases[] = {
        {{200, 30}, 17, {5, 6.5, 190, 17}},
        {{120, 40}, 20, {5, 10, 110, 20}},
        {{80, 30}, std::nullopt, {5, 15, 70, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame.height());
        EXPECT_EQ(qvVerticallyCentredTextRect(c.frame, c.fontHeight), c.expected);
    }
}

TEST(QVVerticallyTextFieldCellTest, FieldsKeepTheInsetAndTheSecureOneHidesItsText)
{
    QVVerticallyTextFieldCell plain;
    plain.resize(200, 30);
    EXPECT_EQ(plain.textRect().left(), 5);
    EXPECT_EQ(plain.textRect().width(), 190);
    // QLineEdit adds 2 on each side of its margins.
    EXPECT_EQ(plain.textMargins().left() + 2, 5);
    EXPECT_EQ(plain.textMargins().right() + 2, 5);
    EXPECT_EQ(plain.palette().color(QPalette::Text), QColor(Qt::black));

    QVVerticallySecureTextFieldCell secure;
    EXPECT_EQ(secure.echoMode(), QLineEdit::Password);
    EXPECT_EQ(secure.textMargins().left() + 2, 5);
}

TEST(QVTextFieldTest, FocusPutsTheCaretAtTheEnd)
{
    KeyWindow window;
    QVTextField field(u"abc"_s, &window);
    // Moved to the start, so that a caret at 3 afterwards can come from nothing but the focus
    // event.
    field.setCursorPosition(0);
    focusByTab(&field);
    EXPECT_FALSE(field.hasSelectedText());
    EXPECT_EQ(field.cursorPosition(), 3);
}

TEST(QVSupportTextFieldTest, TabbingInSelectsNothingAndTellsTheDelegate)
{
    KeyWindow window;
    QVSupportTextField field(u"选项A"_s, &window);
    RecordingFieldDelegate delegate;
    field.setQvTextFieldDelegate(&delegate);
    focusByTab(&field);
    EXPECT_FALSE(field.hasSelectedText());
    EXPECT_EQ(delegate.fields, QList<QVSupportTextField *>{&field});
}

TEST(QVSupportTextFieldTest, DelegateThatIsGoneIsNotCalled)
{
    KeyWindow window;
    QVSupportTextField field(u"题目"_s, &window);
    auto *delegate = new RecordingFieldDelegate;
    field.setQvTextFieldDelegate(delegate);
    // Gone between being set and the focus event: a field that kept a plain pointer would call
    // into freed memory below.
    delete delegate;
    focusByTab(&field);
    EXPECT_FALSE(field.hasSelectedText());
    EXPECT_EQ(field.qvTextFieldDelegate(), nullptr);
}
