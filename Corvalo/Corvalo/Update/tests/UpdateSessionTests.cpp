/*
 * Checks the logic behind the update window without a window or an event loop: which action each
 * button has for a state and its two busy flags, and how release notes become lines.
 */
#include "Corvalo/Update/QVUpdateSession.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Action = QVUpdateSession::Action;

TEST(UpdateSession, WhatEachButtonDoesInEachState)
{
    // A running download or opening takes the action from both buttons. State 7, which has no
    // meaning of its own, gets the actions of state 2.
    struct Case
    {
        quint64 state;
        bool downloading, opening;
        Action left, right;
    } const cases[] = {
        {0, false, false, Action::Ignore, Action::Download},
        {0, true, false, Action::None, Action::None},
        {1, false, false, Action::Retry, Action::DownloadPage},
        {2, false, false, Action::None, Action::DownloadPage},
        {3, false, false, Action::None, Action::Open},
        {3, false, true, Action::None, Action::None},
        {7, false, false, Action::None, Action::DownloadPage},
    };
    for (const Case &c : cases) {
        QVUpdateSession session;
        session.updateType = c.state;
        session.downloading = c.downloading;
        session.opening = c.opening;
        EXPECT_EQ(session.leftAction(), c.left) << c.state;
        EXPECT_EQ(session.rightAction(), c.right) << c.state << c.downloading << c.opening;
    }
}

TEST(UpdateSession, NoteLinesLeaveOutEmptyAndBlankLines)
{
    // Of six lines the empty one and the blank one go; all four others stay, as the limit of three
    // belongs to the window.
    EXPECT_EQ(QVUpdateNoteLines(u"a\n\n   \nb\nc\nd"_s), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    EXPECT_EQ(QVUpdateNoteLines(u"\t\n"_s), QStringList());
    EXPECT_EQ(QVUpdateNoteLines(QString()), QStringList());
    // A kept line is not trimmed.
    EXPECT_EQ(QVUpdateNoteLines(u" x "_s), QStringList{u" x "_s});
}
