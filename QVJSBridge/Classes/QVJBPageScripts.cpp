/*
 * Reads the page scripts from resources compiled into the library. Each accessor keeps its text in
 * a function-local static, so the resources are read once, on first use, and C++ makes that first
 * use thread-safe.
 */
#include "QVJBPageScripts.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

QString resourceText(const QString &path)
{
    QFile file(path);
    // The scripts are compiled into the library; a missing one is a build fault.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("QVJSBridge: missing page script %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString SteupBridge_JS()
{
    static const QString text = resourceText(u":/qvjsbridge/SteupBridge.js"_s);
    return text;
}

QString Bridge_JS()
{
    static const QString text = resourceText(u":/qvjsbridge/Bridge.js"_s);
    return text;
}

QString BridgeChannel_JS()
{
    // The newline keeps the sources apart, so a closing // comment in the first cannot swallow the
    // start of the second.
    static const QString text = resourceText(u":/qtwebchannel/qwebchannel.js"_s) + u'\n' +
                                resourceText(u":/qvjsbridge/BridgeChannel.js"_s);
    return text;
}
