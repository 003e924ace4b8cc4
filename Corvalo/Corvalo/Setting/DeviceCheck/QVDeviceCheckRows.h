// The top of the speaker and microphone check pages: the white page, the device pop-up and the
// volume slider, which both checks lay out alike.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;
class VAView;

struct QVDeviceCheckRows
{
    QComboBox *popUpButton = nullptr;
    VAView *vaView = nullptr;
};

// Main thread.
namespace QVDeviceCheckRowsBuilder {

// Sizes and whitens the page, then adds the device row titled deviceTitle and the volume row.
QVDeviceCheckRows build(QWidget *page, const QString &deviceTitle);
// The pop-up shows the titles with that row chosen.
void showDevices(QComboBox *popUpButton, const QStringList &titles, int selectedRow);

} // namespace QVDeviceCheckRowsBuilder
