/*
 * Derives the action of each button from the state number and the running flags, and splits
 * release notes into lines.
 */
#include "QVUpdateSession.h"

#include "Foundation/NSString/NSString+WJCommon.h"

QVUpdateSession::Action QVUpdateSession::leftAction() const
{
    switch (updateType) {
    case 0:
        return downloading ? Action::None : Action::Ignore;
    case 1:
        return Action::Retry;
    default:
        return Action::None;
    }
}

QVUpdateSession::Action QVUpdateSession::rightAction() const
{
    switch (updateType) {
    case 0:
        return downloading ? Action::None : Action::Download;
    case 3:
        return opening ? Action::None : Action::Open;
    default:
        // States 1 and 2 land here, so after a failed download the left button retries while this
        // one opens the page.
        return Action::DownloadPage;
    }
}

QStringList QVUpdateNoteLines(const QString &updateContent)
{
    QStringList lines;
    for (const QString &line : updateContent.split(u'\n')) {
        // Kept lines are not trimmed: "a\n\n b" gives "a" and " b".
        if (!WJ::wj_isEmpty(line))
            lines.append(line);
    }
    return lines;
}
