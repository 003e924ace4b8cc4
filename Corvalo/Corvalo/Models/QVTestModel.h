// Rows of the settings window's lists, made in code.
#pragma once

#include <QString>

// Main thread.
struct QVTestModel
{
    QString name;    // the row's title
    QString view;    // the class name of the page the row opens
    qint64 type = 0; // the row's check result
    qint64 resourceType = 0;

    static QVTestModel initWithName(const QString &name, const QString &view) { return {name, view}; }
};

// Main thread.
struct QVSettingModel
{
    QString title;
    bool isSelect = false;
};
