#include "Corvalo/Classroom/Quiz/QVQuickQuestionTally.h"

#include "Corvalo/Models/QVChannelUserModel.h"

using namespace Qt::StringLiterals;

void QVQuickQuestionTally::publish(const QString &questionID, const QList<QVMember> &liveUsers,
                                   const QString &teacherOpenID)
{
    m_questionID = questionID;
    m_answers.clear();
    m_unanswered = liveUsers;
    m_participantList.clear();
    for (const QVMember &member : liveUsers)
        if (member && member->openID != teacherOpenID)
            m_participantList.append(member);
    m_participants = m_participantList.size();
}

bool QVQuickQuestionTally::addOtherOptions(const QString &questionID, const QString &from,
                                           const QString &selectedOptionID)
{
    if (questionID != m_questionID)
        return false;
    Answer answer{std::nullopt, selectedOptionID};
    for (qsizetype i = 0; i < m_unanswered.size(); ++i) {
        if (m_unanswered[i] && m_unanswered[i]->openID == from) {
            answer.name = m_unanswered[i]->realName();
            m_unanswered.removeAt(i);
            break;
        }
    }
    m_answers.append(answer);
    return true;
}

QString QVQuickQuestionTally::answeredTitle() const
{
    return u" 已有%1人作答"_s.arg(m_answers.size());
}

void QVQuickQuestionTally::collect()
{
    m_buckets = {};
    // Everyone who has not answered yet is in bucket 0.
    for (const QVMember &member : m_participantList)
        if (m_unanswered.contains(member))
            m_buckets[0].append(member->realName());
    for (const Answer &answer : m_answers) {
        bool isNumber = false;
        const int index = answer.optionIndex.toInt(&isNumber);
        if (isNumber && index >= 0 && index < kBuckets)
            m_buckets[size_t(index)].append(answer.name.value_or(QString()));
    }
}

QList<int> QVQuickQuestionTally::nonEmptyBuckets() const
{
    QList<int> indexes;
    for (int i = 0; i < kBuckets; ++i)
        if (!m_buckets[size_t(i)].isEmpty())
            indexes.append(i);
    return indexes;
}

QString QVQuickQuestionTally::shareText(int bucket) const
{
    const double share =
        m_participants > 0 ? double(m_buckets[size_t(bucket)].size()) * 100 / double(m_participants) : 0;
    return u"占比%1%"_s.arg(share, 0, 'f', 1);
}

QColor QVQuickQuestionTally::getDataColor(int index, double alpha)
{
    static const QColor colours[kBuckets] = {
        {255, 139, 120}, {99, 182, 255}, {36, 232, 221}, {191, 222, 69}, {250, 209, 70}};
    if (index < 0 || index >= kBuckets)
        return QColor(0, 0, 0, 0);
    QColor colour = colours[index];
    colour.setAlphaF(float(alpha));
    return colour;
}
