// The courseware packages the stand-in school serves: zip archives of page images, archives whose
// entries try to leave their folder, and an HTML courseware package.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace school {

struct ZipEntry
{
    QByteArray name;      // as stored
    QByteArray data;      // a folder entry's name ends with "/" and has no data
    bool utf8 = true;     // sets the UTF-8 flag of the entry
    bool symlink = false; // a Unix symbolic link to data
};

// Any thread. A zip archive of the entries, compressed; empty on failure.
QByteArray makeZip(const QList<ZipEntry> &entries);

// A PNG or JPEG ("PNG", "JPG") page of the size, filled with the colour, with a 300-dpi resolution.
QByteArray pageImage(int width, int height, const char *format, unsigned rgb);

// Pages at the top, in a folder and two folders deep: "1.png" (1600 x 900), "img/2.jpg" and
// "nested/deep/3.png".
QList<ZipEntry> pagePackage();

// One good page "ok.png" beside entries that try to escape: "../escape.txt", an absolute path, a
// backslash name, and a symbolic link.
QList<ZipEntry> escapingPackage();

// A start page "web/index.html" that uses the bridge and loads a script, a module, a style sheet with
// relative addresses to a font and an image, and an image, all from the package. font: TrueType bytes.
QList<ZipEntry> htmlPackage(const QByteArray &font);

} // namespace school
