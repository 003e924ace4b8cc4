/*
 * Reads XML with Qt's stream reader into nested maps, using a stack of the elements still open. A
 * start tag pushes a map of its attributes, an end tag pops it and stores it in the map below, and
 * character data gathers in one buffer shared by all levels. The bottom map stands for the
 * document and is returned if reading met no error.
 */
#include "Foundation/NSString/NSString+WJXML.h"

#include <QList>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace WJ {
namespace {

// The first child of a name is stored as a map, the second turns the entry into a list of both,
// and later ones are appended. An entry of another type, such as an attribute with the same name,
// is replaced.
void store(QVariantMap &parent, const QString &name, const QVariantMap &child)
{
    const auto existing = parent.find(name);
    if (existing == parent.end()) {
        parent.insert(name, child);
    } else if (existing->typeId() == QMetaType::QVariantMap) {
        *existing = QVariantList{*existing, child};
    } else if (existing->typeId() == QMetaType::QVariantList) {
        QVariantList list = existing->toList();
        list.append(child);
        *existing = list;
    } else {
        *existing = child;
    }
}

} // namespace

std::optional<QVariantMap> wj_XMLDictionary(QStringView text)
{
    QXmlStreamReader reader(text.toUtf8());
    // Without namespace processing an undeclared prefix is no error, and qualified names keep
    // their prefix as written.
    reader.setNamespaceProcessing(false);
    // Element maps are stored in their parent when they end; the nesting makes that the same result
    // as storing them when they start.
    QList<QVariantMap> stack{QVariantMap()};
    QList<QString> names;
    QString buffer;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            QVariantMap element;
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                element.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            stack.append(element);
            names.append(reader.qualifiedName().toString());
            break;
        }
        case QXmlStreamReader::Characters:
            buffer += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            QVariantMap element = stack.takeLast();
            if (!buffer.isEmpty()) {
                // An attribute that is itself called "text" is replaced here.
                element.insert(u"text"_s, buffer);
                buffer.clear();
            }
            // The bottom map is never popped, because the reader reports an end tag only for an
            // open element, so a parent is always left.
            store(stack.last(), names.takeLast(), element);
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return stack.first();
}

} // namespace WJ
