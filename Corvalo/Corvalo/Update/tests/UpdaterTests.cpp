/*
 * Gives the updater a request that only records its callbacks, answers it by hand and then looks
 * for update windows among the application's widgets. That search is needed because
 * checkForUpdates() returns nothing and keeps no pointer to the window it makes.
 */
#include "UpdateTestSupport.h"

#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/Update/QVUpdater.h"

#include <QApplication>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Hidden controllers are left out, so one that was made but not shown does not count.
std::vector<QVUpdateViewController *> shownUpdateWindows()
{
    std::vector<QVUpdateViewController *> windows;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *update = qobject_cast<QVUpdateViewController *>(widget); update && update->isVisible())
            windows.push_back(update);
    }
    return windows;
}

} // namespace

class UpdaterTest : public UpdateWindowTest
{
protected:
    void TearDown() override
    {
        // The updater's windows are not in m_window, so the base fixture would miss them. One with
        // a main window as its parent has already gone with that parent.
        for (QVUpdateViewController *update : shownUpdateWindows())
            delete update;
        UpdateWindowTest::TearDown();
    }

    // One pair for each request, in order: first delivers an answer, second an error.
    std::vector<std::pair<QVSuccessBlock, QVFailureBlock>> checks;
};

TEST_F(UpdaterTest, AnOfferIsShownOverTheMainWindowWithoutComparingVersions)
{
    QVWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The user ignored this very version before; the updater shows it all the same.
    app().userDefaults().setValue(u"IV"_s, u"ignored"_s);
    QVUpdater check(app(), services, [this](QVSuccessBlock s, QVFailureBlock f) {
        checks.push_back({s, f});
    });
    check.checkForUpdates();
    ASSERT_EQ(checks.size(), 1u);
    // The offered version is the running one, so any comparison of versions would drop this offer.
    checks[0].first(
        QJsonObject{{u"state"_s, true},
                    {u"objData"_s, QJsonObject{{u"version"_s, QVApp::appVersion()}, {u"updateType"_s, 0}}}});
    const auto windows = shownUpdateWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->updateModel()->version, QVApp::appVersion());
    EXPECT_EQ(windows[0]->parentWidget(), &main);
    EXPECT_EQ(windows[0]->windowModality(), Qt::WindowModal);
}

TEST_F(UpdaterTest, AFalseStateOrAFailureShowsNothing)
{
    QVUpdater check(app(), services, [this](QVSuccessBlock s, QVFailureBlock f) {
        checks.push_back({s, f});
    });
    check.checkForUpdates();
    check.checkForUpdates();
    // Each call sends its own request, which lets one be refused and the other fail.
    ASSERT_EQ(checks.size(), 2u);
    // The answer does carry a version, so it is the false state alone that keeps the window away.
    checks[0].first(QJsonObject{{u"state"_s, false}, {u"objData"_s, QJsonObject{{u"version"_s, u"9.0"_s}}}});
    QVNetworkError error;
    error.localizedDescription = u"offline"_s;
    checks[1].second(error);
    EXPECT_TRUE(shownUpdateWindows().empty());
}
