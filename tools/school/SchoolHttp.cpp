/*
 * Turns the raw bytes of a connection into requests and builds the bytes of answers. Bytes fed to
 * HttpParser pile up in its buffer, and next() cuts one whole request off the front, so callers
 * repeat it until it returns nothing and then ask failed() whether the stream is broken or merely
 * short of bytes. A failure is final for that parser. decodeForm() splits the query string, while
 * parseMultipart() works on a body that is already complete.
 */
#include "SchoolHttp.h"

namespace school {
namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

QString decodeComponent(QByteArray bytes)
{
    // Blanks come first: after percent-decoding, a real plus could not be told from an encoded
    // blank. "a%2Bb+c" becomes "a+b c".
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

// The value of a header parameter such as boundary="x" or name="file".
QByteArray headerParameter(const QByteArray &header, const QByteArray &name)
{
    for (QByteArray item : header.split(';')) {
        item = item.trimmed();
        const qsizetype eq = item.indexOf('=');
        // Items without "=", such as the leading "multipart/form-data", are passed over. The
        // item's name is lowered but the wanted one is not, so callers pass it in lower case.
        if (eq < 0 || item.left(eq).trimmed().toLower() != name)
            continue;
        QByteArray value = item.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

std::optional<HttpRequest> HttpParser::next()
{
    if (m_failed)
        return std::nullopt;
    const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // An unfinished head may grow to 64 KiB; beyond that the stream counts as broken, so the
        // caller can stop feeding it.
        if (m_buffer.size() > kMaxHead)
            m_failed = true;
        return std::nullopt;
    }
    // Splitting at the line feed leaves a carriage return on the lines, which the trimmed() calls
    // below take off.
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
        m_failed = true;
        return std::nullopt;
    }
    HttpRequest request;
    request.method = requestLine[0];
    request.target = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Refuses a line without a colon as well as one with an empty name.
        if (colon <= 0) {
            m_failed = true;
            return std::nullopt;
        }
        // insert() replaces, so a repeated header keeps its last value.
        request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    if (request.headers.contains("transfer-encoding")) {
        m_failed = true; // the client under test never sends chunked bodies
        return std::nullopt;
    }
    bool ok = true;
    // A request without the header has an empty body; a value that is no number clears ok.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong(&ok);
    if (!ok || length < 0 || length > kMaxBody) {
        m_failed = true;
        return std::nullopt;
    }
    const qsizetype bodyStart = headEnd + 4;
    // Nothing has left the buffer yet, so the next call reads the same head again with more bytes
    // behind it.
    if (m_buffer.size() - bodyStart < length)
        return std::nullopt;
    request.body = m_buffer.mid(bodyStart, length);
    // Bytes after the body stay as the start of the next request, which lets several arrive in one
    // piece.
    m_buffer.remove(0, bodyStart + length);

    // The target is cut before decoding, so an encoded question mark stays in the path:
    // "/a%3Fb?c=1" gives the path "/a?b" and the query c=1.
    const qsizetype question = request.target.indexOf('?');
    request.path = QString::fromUtf8(
        QByteArray::fromPercentEncoding(question < 0 ? request.target : request.target.left(question)));
    if (question >= 0)
        request.query = decodeForm(request.target.mid(question + 1));
    return request;
}

Params decodeForm(const QByteArray &encoded)
{
    Params params;
    if (encoded.isEmpty())
        return params;
    // Order and repeated names are kept, which signature checks rely on; the empty piece in
    // "a=1&&b=2" is skipped.
    for (const QByteArray &pair : encoded.split('&')) {
        if (pair.isEmpty())
            continue;
        // The first "=" divides, so a value may hold more of them: "t=ab==" gives "ab==". A bare
        // name is kept with an empty value.
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            params.append({decodeComponent(pair), QString()});
        else
            params.append({decodeComponent(pair.left(eq)), decodeComponent(pair.mid(eq + 1))});
    }
    return params;
}

std::optional<QList<MultipartPart>> parseMultipart(const QByteArray &body, const QByteArray &contentType)
{
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return std::nullopt;
    const QByteArray boundary = headerParameter(contentType, "boundary");
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    QList<MultipartPart> parts;
    // Anything ahead of the first delimiter is preamble and ignored.
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return std::nullopt;
    while (true) {
        pos += delimiter.size();
        // Two dashes after a delimiter close the body, and a line break opens another part;
        // anything else makes the body invalid.
        if (body.mid(pos, 2) == "--")
            return parts;
        if (body.mid(pos, 2) != "\r\n")
            return std::nullopt;
        pos += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            return std::nullopt;
        MultipartPart part;
        for (const QByteArray &line : body.mid(pos, headEnd - pos).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = QString::fromUtf8(headerParameter(value, "name"));
                part.fileName = QString::fromUtf8(headerParameter(value, "filename"));
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        const qsizetype dataStart = headEnd + 4;
        // The line break before a delimiter belongs to the delimiter, so a file that ends in a
        // line break of its own keeps it.
        const qsizetype next = body.indexOf("\r\n" + delimiter, dataStart);
        if (next < 0)
            return std::nullopt;
        part.data = body.mid(dataStart, next - dataStart);
        parts.append(part);
        // Skips that line break, leaving pos on the delimiter's first dash, where the top of the
        // loop expects it.
        pos = next + 2;
    }
}

QByteArray httpResponse(int status, const QByteArray &contentType, const QByteArray &body)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    // The connection stays open after an answer, so the client finds the body's end by this byte
    // count.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: keep-alive\r\n\r\n";
    out += body;
    return out;
}

} // namespace school
