// The school's timetable site: the single sign-on jump, the study page that lists the signed-in
// user's lessons and hands them to the client through the page bridge, and the recorded lessons.
#pragma once

#include "SchoolRoutes.h"

namespace school {

// Appends the site's routes.
void addTimetableRoutes(QList<Route> &routes);

// The launch payload of a lesson as the study page hands it over: the JSON text, or that text
// encrypted with AES-128-ECB (PKCS7) under the Base64 decoding of the application key, in Base64.
QString timetablePayload(const QJsonObject &user, qint64 channelID, bool encrypted, const QString &appKey);

} // namespace school
