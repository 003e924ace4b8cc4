// The application's window factory: a maker per storyboard name, each registered by one line in
// main(). A name without a maker gives no window.
#pragma once

#include "Corvalo/QVAppManager/QVApp/QVAppServices.h"

#include <QHash>
#include <QString>

#include <functional>

// Main thread.
class QVWindowRegistry final : public QVWindowFactory
{
public:
    // Makes a new top-level window that deletes itself when closed.
    using Maker = std::function<QWidget *()>;
    // A later maker for the same name replaces the earlier one.
    void registerWindow(const QString &storyboard, Maker maker);

    QWidget *instantiateInitialController(const QString &storyboard) override;

private:
    QHash<QString, Maker> m_makers;
};
