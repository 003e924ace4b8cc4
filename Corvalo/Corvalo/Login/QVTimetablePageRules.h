// The timetable page's addresses and the rules its bridge calls go through: the start address,
// whether a page is the school's, the address of a recorded lesson and the masking of bridge logs.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

class QVApp;

// Main thread.
// The page address: QVApp's timetableURL when set, else the single sign-on jump to the study page.
QString QVTimetableStartAddress(QVApp &app);

// Any thread.
// Whether the page is served by one of the school's web sites of the current environment (scheme,
// host and port); only such a page may enter classrooms or read tokens through the bridge.
bool QVIsSchoolPage(const QUrl &page, const QString &environment);

// The recorded lesson's address: the current page's scheme, host and port with the data as path,
// query and fragment. Nothing for data that does not begin with one "/", so that the data can never
// name another host.
std::optional<QUrl> QVRecordedLessonURL(const QUrl &page, const QString &data);

// The bridge's log filter: credentials masked, and the entry payload (which carries them encoded or
// encrypted) replaced as a whole.
QJsonObject QVTimetableLogFilter(const QJsonObject &message);
