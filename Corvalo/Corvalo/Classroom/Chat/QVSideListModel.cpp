/*
 * Answers a view's questions about rows from two sources: chat rows are read straight from the
 * app's message list, member rows from a copy filled in reload(). The cached m_listType decides
 * which source counts, so a list type newly set on the app takes effect at the next reload(). A
 * search first filters members into m_tempArray, and reload() then copies that result instead of
 * the full list. Chat changes made while a member list is shown reach the view with a later reset.
 */
#include "Corvalo/Classroom/Chat/QVSideListModel.h"

#include "Corvalo/Classroom/Chat/QVChatLayout.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Foundation/NSString/NSString+WJCommon.h"

using namespace Qt::StringLiterals;

namespace {

// Decomposed, without the combining marks, case-folded: the form both sides are compared in.
QString foldedForSearch(const QString &text)
{
    // Form KD splits an accented letter into base and mark, so "É" becomes "E" plus U+0301; the
    // loop drops the mark and case folding leaves "e". Characters outside the BMP arrive as
    // surrogate halves, which are not marks, so their pairs stay whole.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing)
            folded.append(c);
    }
    return folded.toCaseFolded();
}

} // namespace

QVSideListModel::QVSideListModel(QVApp &app, QObject *parent) : QAbstractListModel(parent), m_app(app)
{
    m_listType = m_app.listType();
}

bool QVSideListModel::isSearching() const
{
    return !WJ::wj_isEmpty(m_searchText);
}

bool QVSideListModel::nameContains(const QString &name, const QString &text)
{
    // contains() is true for an empty argument, so a text that folds to nothing, such as a lone
    // combining accent, matches every name.
    return foldedForSearch(name).contains(foldedForSearch(text));
}

void QVSideListModel::reload()
{
    beginResetModel();
    // The type changes inside the reset because rowCount() depends on it; a view must not meet a
    // new count outside a begin/end pair.
    m_listType = m_app.listType();
    m_members.clear();
    if (m_listType == 1 || m_listType == 2) {
        if (isSearching())
            m_members = m_tempArray;
        else
            m_members = (m_listType == 1 ? m_app.liveUsers() : m_app.handupUsers()).snapshot();
    }
    endResetModel();
}

void QVSideListModel::setSearchText(const QString &text)
{
    m_searchText = text;
    m_tempArray.clear();
    const qint64 type = m_app.listType();
    if (isSearching() && (type == 1 || type == 2)) {
        QVMemberList &list = type == 1 ? m_app.liveUsers() : m_app.handupUsers();
        list.withLock([&](const QList<QVMember> &users) {
            for (const QVMember &user : users) {
                if (user && nameContains(user->realName(), text))
                    m_tempArray.append(user);
            }
        });
    }
    reload();
}

int QVSideListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    if (parent.isValid())
        return 0;
    if (m_listType == 0)
        return int(chatRowCount());
    if (m_listType == 1 || m_listType == 2)
        return int(m_members.size());
    return 0;
}

std::shared_ptr<QVMessageModel> QVSideListModel::message(int row) const
{
    return showsChat() ? chatRow(row) : nullptr;
}

QVMember QVSideListModel::member(int row) const
{
    if ((m_listType != 1 && m_listType != 2) || row < 0 || row >= m_members.size())
        return nullptr;
    return m_members.at(row);
}

qreal QVSideListModel::rowHeight(int row) const
{
    if (m_listType == 1 || m_listType == 2)
        return QVChatLayout::kMemberRowHeight;
    if (m_listType == 0)
        return QVChatLayout::chatRowHeight(message(row).get());
    return 0;
}

QVariant QVSideListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // message() and member() return nullptr for the other kind of row, so trying one after the
        // other finds the right text without asking for the list type.
        if (const auto m = message(index.row()))
            return m->content ? m->content->body : QString();
        if (const auto m = member(index.row()))
            return m->realName();
        return {};
    case Qt::SizeHintRole:
        return QSizeF(0, rowHeight(index.row()));
    case MessageRole:
        return QVariant::fromValue(message(index.row()));
    case MemberRole:
        return QVariant::fromValue(member(index.row()));
    default:
        return {};
    }
}

qsizetype QVSideListModel::chatRowCount() const
{
    return m_app.messageList().size();
}

std::shared_ptr<QVMessageModel> QVSideListModel::chatRow(qsizetype row) const
{
    const auto &rows = m_app.messageList();
    return row >= 0 && row < rows.size() ? rows.at(row) : nullptr;
}

void QVSideListModel::appendChatRow(const std::shared_ptr<QVMessageModel> &message)
{
    auto &rows = m_app.messageList();
    // The announcement must come before the list grows, and both numbers are the old size: with 5
    // rows the new one is row 5.
    if (showsChat())
        beginInsertRows({}, int(rows.size()), int(rows.size()));
    rows.append(message);
    if (showsChat())
        endInsertRows();
}

void QVSideListModel::replaceChatRow(qsizetype row, const std::shared_ptr<QVMessageModel> &message)
{
    auto &rows = m_app.messageList();
    if (row < 0 || row >= rows.size())
        return;
    rows[row] = message;
    // Sent after the replacement, since the table measures the row again as soon as it gets the
    // signal.
    if (showsChat())
        emit dataChanged(index(int(row)), index(int(row)));
}

void QVSideListModel::removeOldestChatRow()
{
    auto &rows = m_app.messageList();
    if (rows.isEmpty())
        return;
    if (showsChat())
        beginRemoveRows({}, 0, 0);
    rows.removeFirst();
    if (showsChat())
        endRemoveRows();
}
