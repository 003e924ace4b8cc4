// The application's pictures, looked up by name. Every picture is a resource under ":/images/":
// "<name>.svg", "<name>.png" or, for an animation, "<name>.gif". Each picture is rendered once per
// size and kept in the pixmap cache; a name without a picture logs "picture not found: <name>"
// once, at warning level (an empty name is no picture and logs nothing).
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

class QMovie;
class QObject;

namespace QVControl {

// Main thread.

// The picture at its own size, rendered for the screens' pixel ratio (an animation's first frame);
// a null pixmap when there is none.
QPixmap imageNamed(const QString &name);
// The same, rendered to fit that size (keeping its proportions).
QPixmap imageNamed(const QString &name, const QSize &size);
QIcon iconNamed(const QString &name);
// A new movie of the animation "<name>.gif", owned by parent; an empty, invalid movie when there is
// none.
QMovie *movieNamed(const QString &name, QObject *parent);

// Any thread. Whether a picture of that name exists; logs nothing.
bool hasImageNamed(const QString &name);

} // namespace QVControl
