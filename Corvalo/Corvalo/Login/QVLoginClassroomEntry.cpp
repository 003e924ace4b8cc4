/*
 * Links the login window to the classroom entry road. enter() finds or makes one adapter per login
 * window and starts the road, which then calls back here for the window, its alerts, the login
 * button and the closing.
 */
#include "Corvalo/Login/QVLoginClassroomEntry.h"

#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "Corvalo/Login/QVLoginViewController.h"

QVLoginClassroomEntry::QVLoginClassroomEntry(QVLoginViewController &login) : QObject(&login), m_login(&login)
{}

void QVLoginClassroomEntry::enter(QVLoginViewController &login, QVApp &app, IMManager &link)
{
    // The adapter is a direct child of the login controller, so a repeated entry finds the same
    // one and the controller deletes it.
    auto *entry = login.findChild<QVLoginClassroomEntry *>(QString(), Qt::FindDirectChildrenOnly);
    if (!entry)
        entry = new QVLoginClassroomEntry(login);
    QVClassroomEntry::of(entry->m_entry, *entry, app, link, entry).showClassroom();
}

QWidget *QVLoginClassroomEntry::entryWindow() const
{
    return m_login ? m_login->window() : nullptr;
}

void QVLoginClassroomEntry::hideEntryOverlay()
{
    if (m_login)
        m_login->restoreLoginButton();
}

void QVLoginClassroomEntry::showEntryAlert(const QString &title, const QString &message)
{
    auto *warning = new QVWarningViewController;
    warning->setWarningType(0);
    warning->setTitleMessage(title);
    warning->setMessage(message);
    warning->presentAsModalWindow(entryWindow());
}

void QVLoginClassroomEntry::closeEntryWindow()
{
    if (QWidget *window = entryWindow()) {
        // A close handler may refuse close(); hiding first takes the window off the screen either
        // way.
        window->hide();
        window->close();
    }
}
