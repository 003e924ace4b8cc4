// The login window's side of the classroom entry: the entry road asks the login window for its
// window, its alerts, its login button and its closing. Made on the first entry and kept as the
// window's child; the road it makes moves into the classroom it opens.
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
    // The road ended without a classroom: the login button is usable again.
    void hideEntryOverlay() override;
    void showEntryAlert(const QString &title, const QString &message) override;
    void closeEntryWindow() override;

private:
    explicit QVLoginClassroomEntry(QVLoginViewController &login);

    QPointer<QVLoginViewController> m_login;
    QPointer<QVClassroomEntry> m_entry;
};
