// The update window's state without widgets: the state shown, the release-note lines, the downloaded
// image, what runs, and what each of the two buttons does in each state.
#pragma once

#include <QString>
#include <QStringList>

// Main thread.
struct QVUpdateSession
{
    // 0 offered, 1 download failed, 2 web only, 3 downloaded; written when a state is applied.
    quint64 updateType = 0;
    QStringList updateContents;
    QString dmgPath;
    bool downloading = false;
    bool opening = false;
    bool closed = false;

    enum class Action { None, Ignore, Retry, Download, Open, DownloadPage };
    // The left button: ignore the offer (0), retry the download (1); hidden otherwise; nothing while the
    // download runs.
    Action leftAction() const;
    // The right button: download (0), open the image (3), the download page otherwise; nothing while
    // the download or the opening it started still runs.
    Action rightAction() const;
};

// The release notes' lines without the empty ones and those of white space only.
QStringList QVUpdateNoteLines(const QString &updateContent);
