// The login window's side of the classroom entry: the entry road asks the login window for its
// window, its alerts and its closing. Made on the first entry and kept as the window's child.
#pragma once

#include "Corvalo/Login/QVClassroomEntry.h"

#include <QPointer>

class QVLoginViewController;

// Main thread.
class QVLoginClassroomEntry : public QObject, public QVClassroomEntryDelegate
{
    Q_OBJECT

public:
    // Enters with the launch parameters the login window stored, through the window's own entry.
    static void enter(QVLoginViewController &login, QVApp &app, IMManager &link);

    bool isTimetableEntry() const override { return false; }
    QWidget *entryWindow() const override;
    void showEntryAlert(const QString &title, const QString &message) override;
    void closeEntryWindow() override;

private:
    QVLoginClassroomEntry(QVLoginViewController &login, QVApp &app, IMManager &link);

    QPointer<QWidget> m_login;
    QVClassroomEntry m_entry;
};
