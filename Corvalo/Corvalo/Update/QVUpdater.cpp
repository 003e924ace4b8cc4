/*
 * Sends one version request per call and, when the answer's state is true, fills an update window
 * from it, centres it on its opener and shows it. The answer arrives through the two callbacks
 * given to the request, and a failure ends in a log line.
 */
#include "QVUpdater.h"

#include "QVUpdateViewController.h"

#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/Base/QVWindowPlacement.h"
#include "QVLog.h"

#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

// An empty check is replaced by the network's own request, so checkForUpdates() has something to
// call.
QVUpdater::QVUpdater(QVApp &app, QVUpdateServices &services, Check check, QObject *parent)
    : QObject(parent), m_app(app), m_services(services),
      m_check(check ? std::move(check) : Check(&QVNetwork::updateWithSuccess))
{}

void QVUpdater::checkForUpdates()
{
    // The answer may come after this object is gone; the pointer is null then and nothing of self
    // is touched.
    QPointer self(this);
    m_check(
        [self](const QJsonValue &answer) {
            // An answer that is no object reads as an empty one, whose state is false.
            if (!self || !answer.toObject().value(u"state"_s).toBool())
                return;
            auto *controller = new QVUpdateViewController(self->m_app, self->m_services);
            controller->setUpdateModel(
                QVUpdaterModel::fromJson(answer.toObject().value(u"objData"_s).toObject()));
            // A modal window of the main window's content.
            if (QVWindow *main = QVWindow::mainWindow()) {
                // Passing the flags keeps the controller a window; the one-argument setParent
                // would make it a child widget inside the main window.
                controller->setParent(main, controller->windowFlags());
                controller->setWindowModality(Qt::WindowModal);
            } else {
                controller->setWindowModality(Qt::ApplicationModal);
            }
            QVWindowPlacement::centreOnOpener(controller, QVWindowPlacement::openerOf(controller));
            controller->show();
        },
        [](const QVNetworkError &error) { QVLogError("检查版本更新：{}", error.localizedDescription); });
}
