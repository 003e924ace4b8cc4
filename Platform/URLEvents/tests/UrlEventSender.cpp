// A second process: hands its URL to the running instance and exits 0 when it was taken.
#include "Platform/URLEvents/URLEventChannel.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    return URLEventChannel(arguments.at(1)).sendToRunningInstance(arguments.at(2)) ? 0 : 1;
}
