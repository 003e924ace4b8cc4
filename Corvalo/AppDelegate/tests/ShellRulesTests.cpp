/*
 * Runs the two pure rules of the shell, install location and quit question, over tables of inputs;
 * neither needs a window or an application object.
 */
#include "AppDelegate/InstallLocation.h"
#include "AppDelegate/QuitPolicy.h"

#include <gtest/gtest.h>

namespace {

TEST(InstallLocation, BundlesOutsideApplicationsOrInsideAnotherAppMustMove)
{
    const QStringList folders{QStringLiteral("/Users/ann/Applications"), QStringLiteral("/Applications"),
                              QStringLiteral("/Network/Applications")};
    // The path under /Volumes matches no listed folder and passes through its component named
    // Applications. The one in Y.app/Contents/Resources does start with a listed folder, yet must
    // move because it is nested.
    const std::pair<const char *, bool> cases[] = {
        {"/Applications/Tools/X.app", false},       {"/Applications/X.app", false},
        {"/Users/ann/Applications/X.app", false},   {"/Volumes/Disk/Applications/X.app", false},
        {"/Users/ann/Downloads/X.app", true},       {"/Applications/Y.app/Contents/Resources/X.app", true},
        {"/Users/ann/Downloads/Y.app/X.app", true},
    };
    for (const auto &[path, needsMove] : cases)
        EXPECT_EQ(QVInstallLocationNeedsMove(QString::fromLatin1(path), folders), needsMove) << path;
}

TEST(QuitPolicy, OnlyTimetableAndClassroomAskWhenNoReasonIsSet)
{
    struct Case
    {
        const char *controller;
        int terminateType;
        bool asks;
    };
    // The reason -1 shows that any value but 0 silences the question, and the update controller
    // that the rule excludes the login window instead of listing those that ask.
    const Case cases[] = {
        {"", 0, false},
        {"QVLoginViewController", 0, false},
        {"QVLoginViewController", 2, false},
        {"QVTimetableViewController", 0, true},
        {"QVClassroomViewController", 0, true},
        {"QVTimetableViewController", 1, false},
        {"QVClassroomViewController", -1, false},
        {"QVUpdateViewController", 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVQuitNeedsQuestion(QString::fromLatin1(c.controller), c.terminateType), c.asks)
            << c.controller << " " << c.terminateType;
}

} // namespace
