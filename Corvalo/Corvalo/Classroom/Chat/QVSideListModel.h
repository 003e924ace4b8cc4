// The rows of the classroom's side list: the chat (QVApp's messageList), the members online or the
// members with a raised hand, chosen by QVApp's listType, and the member search.
//
// The member lists change on the messaging thread; the model shows the copy taken at the last
// reload() (the classroom reloads after every change), so the view never sees a list change under
// it. The chat rows are changed only through this model, which tells the view exactly what changed
// while the chat is shown and nothing while a member list is.
#pragma once

#include "Corvalo/Models/QVMessageModel.h"
#include "Corvalo/QVAppManager/QVApp/QVMemberList.h"

#include <QAbstractListModel>

#include <memory>

class QVApp;

// Main thread.
class QVSideListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        MessageRole = Qt::UserRole + 1, // std::shared_ptr<QVMessageModel>, chat rows
        MemberRole,                     // QVMember, member rows
    };

    explicit QVSideListModel(QVApp &app, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    // Qt::DisplayRole: the body or the name; Qt::SizeHintRole: the row's height.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The list type of the rows shown; taken from QVApp at every reload.
    qint64 listType() const { return m_listType; }
    // Reads QVApp's listType and the member list it names (or the search result) afresh.
    void reload();

    // The member search: empties the result and, for a search text that is not blank, fills it with
    // the members of the shown member list whose name contains the text, ignoring case and accents.
    // Then reloads.
    void setSearchText(const QString &text);
    QString searchText() const { return m_searchText; }
    bool isSearching() const;
    const QList<QVMember> &tempArray() const { return m_tempArray; }

    // The number of rows of the list shown, and its empty hand-up note.
    bool showsNoRaiseHand() const { return m_listType == 2 && rowCount() == 0; }

    // The row at the shown list's row number; nullptr beyond its end or for the other kind of row.
    std::shared_ptr<QVMessageModel> message(int row) const;
    QVMember member(int row) const;
    qreal rowHeight(int row) const;

    // The chat rows, whatever list is shown.
    qsizetype chatRowCount() const;
    std::shared_ptr<QVMessageModel> chatRow(qsizetype row) const;
    void appendChatRow(const std::shared_ptr<QVMessageModel> &message);
    void replaceChatRow(qsizetype row, const std::shared_ptr<QVMessageModel> &message);
    void removeOldestChatRow();

    // True when `name` contains `text` ignoring case and accents.
    static bool nameContains(const QString &name, const QString &text);

private:
    bool showsChat() const { return m_listType == 0; }

    QVApp &m_app;
    qint64 m_listType = 0;
    QString m_searchText;
    QList<QVMember> m_tempArray;
    QList<QVMember> m_members; // the copy shown by lists 1 and 2
};
