// The baseline of the login-window benchmark: one empty window in a program that links the same Qt
// modules as the client, shown, then quit once the event loop runs.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(380, 500);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
