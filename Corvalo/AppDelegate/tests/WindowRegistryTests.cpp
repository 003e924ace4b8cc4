/*
 * Checks that the registry runs the registered maker afresh for each window, leaves ownership to
 * the caller, returns null for an unknown name and lets a later registration win.
 */
#include "AppDelegate/QVWindowRegistry.h"

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(WindowRegistry, EachStoryboardMakesANewWindowOfItsMaker)
{
    QVWindowRegistry windows;
    int made = 0;
    windows.registerWindow(u"Login"_s, [&] {
        ++made;
        return new QWidget;
    });
    // Both windows stay alive together, so the addresses compared below cannot match through
    // reused memory.
    std::unique_ptr<QWidget> first(windows.instantiateInitialController(u"Login"_s));
    std::unique_ptr<QWidget> second(windows.instantiateInitialController(u"Login"_s));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(made, 2);
    // A name nobody registered gives no window.
    EXPECT_EQ(windows.instantiateInitialController(u"Timetable"_s), nullptr);
    // A later registration replaces the earlier one.
    windows.registerWindow(u"Login"_s, [] {
        auto *window = new QWidget;
        window->setObjectName(u"replaced"_s);
        return window;
    });
    std::unique_ptr<QWidget> third(windows.instantiateInitialController(u"Login"_s));
    EXPECT_EQ(third->objectName(), u"replaced"_s);
    // Still 2, because the replaced maker was not run for the third window.
    EXPECT_EQ(made, 2);
}
