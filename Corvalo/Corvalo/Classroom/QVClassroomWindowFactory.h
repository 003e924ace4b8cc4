// Makes the "Classroom" window for QVApp: a QVWindow holding a QVClassroomViewController over
// the shared links, media facade and image loader. Other storyboards go to the factory it was
// given, if any.
#pragma once

#include "Corvalo/QVAppManager/QVApp/QVAppServices.h"

// Main thread.
class QVClassroomWindowFactory final : public QVWindowFactory
{
public:
    explicit QVClassroomWindowFactory(QVWindowFactory *others = nullptr) : m_others(others) {}
    QWidget *instantiateInitialController(const QString &storyboard) override;

    // The window's controller, made over the shared services and registered with them.
    static QWidget *makeClassroomWindow();

private:
    QVWindowFactory *m_others;
};
