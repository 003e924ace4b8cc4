/*
 * Builds one row of delay and load views and passes each new reading to the view that draws it.
 * The value labels are created here but handed to those views, so this class never writes their
 * text itself.
 */
#include "QVClassroomHealthIndicators.h"

#include "Corvalo/Setting/Health/LAGView.h"
#include "Corvalo/Setting/Health/QVCPUUsageView.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

QVClassroomHealthIndicators::QVClassroomHealthIndicators(QVApp &app, QWidget *parent)
    : QWidget(parent), m_lagView(new LAGView(app, this)), m_cpuUsageView(new QVCPUUsageView(app, this))
{
    auto *lagValue = new QLabel(this);
    auto *cpuValue = new QLabel(this);
    for (QLabel *value : {lagValue, cpuValue}) {
        // The palette is a copy, so the grey takes effect only once it is set back on the label.
        QPalette grey = value->palette();
        grey.setColor(QPalette::WindowText, QColor(0x60, 0x66, 0x72));
        value->setPalette(grey);
        // A minimum width keeps the row from shifting as short texts change length.
        value->setMinimumWidth(44);
    }
    m_lagView->setFixedSize(34, 18);
    m_cpuUsageView->setFixedSize(int(QVCPUUsageView::kBarWidth), 18);
    m_lagView->setValue(lagValue);
    m_cpuUsageView->setCpuUsageLabel(cpuValue);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_lagView);
    layout->addWidget(lagValue);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(u"CPU"_s, this));
    layout->addWidget(m_cpuUsageView);
    layout->addWidget(cpuValue);
}

void QVClassroomHealthIndicators::setLAG(qint64 lag)
{
    m_lagView->setLAG(lag);
}

void QVClassroomHealthIndicators::setUsage(double usage)
{
    m_cpuUsageView->setUsage(usage);
}
