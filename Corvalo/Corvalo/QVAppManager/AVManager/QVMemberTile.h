// What the media events need of a slot's host when it is a member tile.
#pragma once

#include <QString>

// Main thread.
class QVMemberTile
{
public:
    virtual ~QVMemberTile() = default;
    // Shows the live list's member with that open id.
    virtual void setOpenID(const QString &openID) = 0;
};
