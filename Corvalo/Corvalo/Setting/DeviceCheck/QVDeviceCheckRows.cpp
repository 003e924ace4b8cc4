/*
 * Builds the fixed layout both check pages start from and refills its device pop-up. The widgets
 * are children of the page, which deletes them, so the returned pointers are valid no longer than
 * the page.
 */
#include "Corvalo/Setting/DeviceCheck/QVDeviceCheckRows.h"

#include "Corvalo/Setting/VolumeViews/VAView.h"

#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace QVDeviceCheckRowsBuilder {

QVDeviceCheckRows build(QWidget *page, const QString &deviceTitle)
{
    page->setFixedSize(600, 440);
    // A plain child widget does not paint its palette's background unless this is set.
    page->setAutoFillBackground(true);
    QPalette background = page->palette();
    background.setColor(QPalette::Window, Qt::white);
    page->setPalette(background);

    QVDeviceCheckRows rows;
    auto *deviceLabel = new QLabel(deviceTitle, page);
    deviceLabel->setGeometry(40, 40, 70, 30);
    rows.popUpButton = new QComboBox(page);
    rows.popUpButton->setGeometry(120, 40, 360, 30);

    auto *volumeLabel = new QLabel(u"音量"_s, page);
    volumeLabel->setGeometry(40, 96, 70, 30);
    rows.vaView = new VAView(page);
    rows.vaView->setGeometry(120, 96, 278, 30);
    return rows;
}

void showDevices(QComboBox *popUpButton, const QStringList &titles, int selectedRow)
{
    popUpButton->clear();
    popUpButton->addItems(titles);
    // Set last, because filling an empty combo box selects row 0 by itself; -1 leaves nothing
    // chosen.
    popUpButton->setCurrentIndex(selectedRow);
}

} // namespace QVDeviceCheckRowsBuilder
