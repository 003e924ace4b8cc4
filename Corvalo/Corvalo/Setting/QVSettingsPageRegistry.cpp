/*
 * Makes the settings pages available by class name. Each factory holds a copy of its provider and
 * calls it when a page is made, so every page gets freshly fetched services.
 */
#include "Corvalo/Setting/QVSettingsPageRegistry.h"

#include "UIKit/NSView/NSView+WJCommon.h"

using namespace Qt::StringLiterals;

// Must run before a page is requested by name. Pages are created without a parent, so whoever
// receives one must take ownership.
void registerSettingsPages(std::function<QVSettingsPageServices()> pages,
                           std::function<TestCameraView::Services()> camera)
{
    WJ::registerViewFactory(u"AccountView"_s, [pages] { return new AccountView(pages()); });
    WJ::registerViewFactory(u"SystemSettingView"_s, [pages] { return new SystemSettingView(pages()); });
    WJ::registerViewFactory(u"SystemInfoView"_s, [pages] { return new SystemInfoView(pages()); });
    WJ::registerViewFactory(u"VideoSettingView"_s, [pages] { return new VideoSettingView(pages()); });
    WJ::registerViewFactory(u"DocumentManagementView"_s,
                            [pages] { return new DocumentManagementView(pages()); });
    WJ::registerViewFactory(u"QuestionnaireView"_s, [pages] { return new QuestionnaireView(pages()); });
    WJ::registerViewFactory(u"TestCameraView"_s, [camera] { return new TestCameraView(camera()); });
}
