// The baseline of the cold-start benchmark: a bare QApplication with one QWidget that quits once its
// event loop runs, linked to every library from outside this build that the client links.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget widget;
    widget.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
