// The counting behind the teacher's quick question: who answered which option, the five buckets
// (0 unanswered, 1 to 4 the options), their shares and their colours. Participants are the members
// given at publishing, less the teacher, so the shares do not change as members answer.
#pragma once

#include "Corvalo/QVAppManager/QVApp/QVMemberList.h"

#include <QColor>
#include <QStringList>

#include <array>
#include <optional>

// Main thread.
class QVQuickQuestionTally
{
public:
    static constexpr int kBuckets = 5;

    struct Answer
    {
        std::optional<QString> name; // none when the member was not in the list
        QString optionIndex;
    };

    // The members online when the question is published, and the teacher's own open id.
    void publish(const QString &questionID, const QList<QVMember> &liveUsers, const QString &teacherOpenID);
    QString questionID() const { return m_questionID; }

    // An answer to this question: removes its member from those still to answer.
    bool addOtherOptions(const QString &questionID, const QString &from, const QString &selectedOptionID);
    const QList<Answer> &hadSelectedOptions() const { return m_answers; }
    QString answeredTitle() const;

    // The buckets' member names once the answers are collected.
    void collect();
    const std::array<QStringList, kBuckets> &datasArr() const { return m_buckets; }
    QList<int> nonEmptyBuckets() const;
    qint64 statisticsPersonCount() const { return m_participants; }
    // "占比%.1f%%" of a bucket; 0 of nobody counts as 0.
    QString shareText(int bucket) const;

    // Slice colours at alpha 1, legend chips at 0.2; any other index the colour of "0x0000".
    static QColor getDataColor(int index, double alpha);

private:
    QString m_questionID;
    QList<QVMember> m_unanswered;
    QList<QVMember> m_participantList;
    qint64 m_participants = 0;
    QList<Answer> m_answers;
    std::array<QStringList, kBuckets> m_buckets;
};
