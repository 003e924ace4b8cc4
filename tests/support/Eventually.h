// GoogleTest checks that wait for their condition while the thread's events run. Qt Test's QTRY_
// checks must not be used in GoogleTest tests: when they fail they only return from the test, which
// then passes. Main thread (the thread whose events the condition waits for).
#pragma once

#include "QtPrinters.h"

#include <gtest/gtest.h>
#include <QTest>

#define CORVALO_WAIT_UNTIL(condition, timeoutMs)                                                             \
    QTest::qWaitFor([&] { return static_cast<bool>(condition); }, timeoutMs)

#define ASSERT_EVENTUALLY_WITHIN(condition, timeoutMs)                                                       \
    ASSERT_TRUE(CORVALO_WAIT_UNTIL(condition, timeoutMs)) << "still false: " #condition

#define ASSERT_EVENTUALLY(condition) ASSERT_EVENTUALLY_WITHIN(condition, 5000)

#define ASSERT_EQ_EVENTUALLY_WITHIN(actual, expected, timeoutMs)                                             \
    do {                                                                                                     \
        CORVALO_WAIT_UNTIL((actual) == (expected), timeoutMs);                                               \
        ASSERT_EQ(actual, expected);                                                                         \
    } while (false)

#define ASSERT_EQ_EVENTUALLY(actual, expected) ASSERT_EQ_EVENTUALLY_WITHIN(actual, expected, 5000)
