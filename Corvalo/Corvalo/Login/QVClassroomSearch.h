// The classroom search by code of the timetable: the request, the classroom found, the launch
// parameters built from it and the life of the result panel. No widgets.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

class QVApp;
class QJsonValue;

// What the search asks of the timetable. Main thread.
class QVClassroomSearchDelegate
{
public:
    virtual ~QVClassroomSearchDelegate() = default;
    // The animated picture beside the field.
    virtual void setSearchIndicatorVisible(bool visible) = 0;
    // Brings the result panel up to date with the search and shows it.
    virtual void showSearchResult() = 0;
    // Removes and drops the result panel; nothing when there is none.
    virtual void removeSearchResult() = 0;
};

// Main thread.
class QVClassroomSearch : public QObject
{
    Q_OBJECT

public:
    QVClassroomSearch(QVClassroomSearchDelegate &delegate, QVApp &app, QObject *parent = nullptr);

    // Return in the search field: starts a search unless the text is blank. False while a search
    // runs (the newline is left to the field), true otherwise.
    bool search(const QString &text);
    // The field's text changed: a panel for another code goes at once.
    void textDidChange(const QString &text);
    // A panel button: logs and reports the entry and removes the panel; the caller then authorises
    // with the launch parameters the search stored.
    void intoClassroom();

    // The classroom found; empty text while unset or after a failed search.
    QString classroomCode() const { return m_classroomCode; }
    QString classroomName() const { return m_classroomName; }
    bool isSearching() const { return m_isSearching; }
    const QTimer &timer() const { return m_timer; }

    // How long the panel stays after an answer (5 seconds); tests shorten it.
    void setPanelDuration(std::chrono::milliseconds duration) { m_timer.setInterval(duration); }

private:
    void answered(const QJsonValue &answer);

    QVClassroomSearchDelegate &m_delegate;
    QVApp &m_app;
    QString m_classroomCode, m_classroomName;
    bool m_isSearching = false;
    QTimer m_timer;
};
