/*
 * Finds web addresses in chat text, builds escaped rich text with those addresses as anchors, and
 * opens an anchor once it is activated. One pattern supplies the candidates and links() narrows
 * them to http and https, while openLink() judges the activated string afresh and relies on
 * nothing decided when the text was drawn. The opener is one replaceable function shared by the
 * whole process.
 */
#include "Corvalo/Classroom/Chat/QVChatText.h"

#include "QVLog.h"

#include <QDesktopServices>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace QVChatText {

namespace {

const QRegularExpression &addressPattern()
{
    static const QRegularExpression pattern(
        u"(https?|ftp|file)://[-A-Za-z0-9+&@#/%?=~_|!:,.;]+[-A-Za-z0-9+&@#/%=~_|]"_s,
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

URLOpener &opener()
{
    static URLOpener current = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return current;
}

// Escapes markup and keeps runs of spaces and line breaks as the sender typed them.
QString escaped(QStringView text)
{
    return text.toString().toHtmlEscaped();
}

} // namespace

QList<Link> links(const QString &text)
{
    QList<Link> found;
    for (auto it = addressPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString scheme = match.captured(1).toLower();
        if (scheme == u"http"_s || scheme == u"https"_s)
            found.append({match.capturedStart(), match.capturedLength(), match.captured()});
    }
    return found;
}

QString judgeURLWithString(const QString &text)
{
    QString html = u"<span style=\"white-space: pre-wrap\">"_s;
    qsizetype at = 0;
    for (const Link &link : links(text)) {
        html += escaped(QStringView(text).sliced(at, link.start - at));
        html += u"<a href=\""_s + escaped(link.url) + u"\">"_s + escaped(link.url) + u"</a>"_s;
        at = link.start + link.length;
    }
    html += escaped(QStringView(text).sliced(at));
    html += u"</span>"_s;
    return html;
}

QString plainToolTip(const QString &text)
{
    // Empty text must stay empty, because Qt shows no tool tip for an empty string but would take
    // the bare span as content.
    return text.isEmpty() ? QString()
                          : u"<span style=\"white-space: pre-wrap\">"_s + escaped(text) + u"</span>"_s;
}

bool isOpenableLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

bool openLink(const QString &link)
{
    // Strict parsing makes a malformed address invalid, where the tolerant mode would try to
    // repair it.
    const QUrl url(link, QUrl::StrictMode);
    if (!isOpenableLink(url)) {
        QVLogWarn("chat link refused: {}", link);
        return false;
    }
    return opener()(url);
}

void setURLOpener(URLOpener replacement)
{
    // An empty replacement restores the system browser; storing it as it is would make the next
    // openLink() throw.
    opener() = replacement ? std::move(replacement)
                           : URLOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
}

} // namespace QVChatText
