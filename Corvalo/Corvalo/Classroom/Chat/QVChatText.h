// Peers' chat text as the rows show it: always as the characters it holds (never as markup), with
// only http and https addresses made into links.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

namespace QVChatText {

struct Link
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString url;
    friend bool operator==(const Link &, const Link &) = default;
};

// Any thread.
// The addresses of the text that become links: matches of the chat's address pattern whose scheme
// is http or https (the pattern's ftp and file matches stay text).
QList<Link> links(const QString &text);
// The text as rich text for a label: every character escaped, line breaks and spaces kept, and each
// link of links() wrapped in an anchor. Used only when the text has links; plain text otherwise.
QString judgeURLWithString(const QString &text);
// A tool tip that shows the text as it stands (the tool tip guesses markup otherwise).
QString plainToolTip(const QString &text);

// Main thread. Opens an activated link after checking it again: only http and https addresses with
// a host go to the opener; anything else is logged and dropped. Answers whether it was opened.
bool openLink(const QString &link);
bool isOpenableLink(const QUrl &url);
// The system browser by default; tests install their own.
using URLOpener = std::function<bool(const QUrl &url)>;
void setURLOpener(URLOpener opener);

} // namespace QVChatText
