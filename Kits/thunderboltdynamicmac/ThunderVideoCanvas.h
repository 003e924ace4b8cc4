// Where the kit draws a user's video: the kit puts its render view inside `view`.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// Render modes: 0 fill (crop), 1 fit, 2 stretch.
class ThunderVideoCanvas
{
public:
    QPointer<QWidget> view;
    int renderMode = 0;
    QString uid;
};
