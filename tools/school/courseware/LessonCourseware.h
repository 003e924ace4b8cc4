// The courseware the lesson scripts show, served by the school's HTTP services: a page package at
// "/courseware/lesson-pages.zip" and an HTML package at "/courseware/lesson-web.zip" whose files
// are also served below "/courseware/lesson-web/" (its start page "web/index.html").
#pragma once

#include <QList>
#include <QString>

namespace school {

class School;
struct ZipEntry;

// Any thread. The HTML package: a start page about fruit that tells the bridge it is ready and
// answers the functions the client calls on courseware pages (closeAllVideo, changeScene,
// closeDrawBoard, switchToFreeMode).
QList<ZipEntry> lessonWebPackage();

// Any thread. Puts both packages and the HTML package's files on the school.
void serveLessonCourseware(School &school);

} // namespace school
