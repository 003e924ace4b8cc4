/*
 * Describes the host: its hardware report as key and value pairs, the system version, the model
 * and the processor load. deviceInfo() fetches and parses the report once, and systemVersion() and
 * deviceModel() look things up in that map. cpuUsage() works on differences instead, so its result
 * covers the time since the call that last stored its tick counts.
 */
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include "Foundation/NSString/NSString+WJCommon.h"

#include "Corvalo/Models/QVModelJson.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

QMap<QString, QString> QVApp::parseDeviceInfo(const QString &report)
{
    QMap<QString, QString> info;
    const QStringList lines = report.split(u'\n');
    // Goes from the bottom up because insert() overwrites: when a key repeats, its topmost line
    // wins.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QStringList parts = line->split(u':');
        // A line with a second colon, such as "Time: 10:30", splits into three parts and is
        // dropped.
        if (parts.size() != 2 || WJ::wj_isEmpty(parts[1]))
            continue;
        info.insert(parts[0].trimmed(), parts[1].trimmed());
    }
    return info;
}

QMap<QString, QString> QVApp::deviceInfo()
{
    std::call_once(m_deviceInfoOnce,
                   [this] { m_deviceInfo = parseDeviceInfo(m_setup.machine->hardwareReport()); });
    return m_deviceInfo;
}

QString QVApp::systemVersion()
{
    std::call_once(m_systemVersionOnce, [this] {
        m_systemVersion = deviceInfo().value(u"System Version"_s);
        if (WJ::wj_isEmpty(m_systemVersion))
            m_systemVersion = QSysInfo::prettyProductName();
    });
    return m_systemVersion;
}

QString QVApp::deviceModel()
{
    return deviceInfo().value(u"Model Identifier"_s);
}

double QVApp::cpuUsage()
{
    const auto ticks = m_setup.machine->processorTicks();
    if (!ticks)
        return 0;
    // The lock spans both the read and the replacement of m_previousTicks, so an interval starts
    // from one complete sample.
    std::lock_guard guard(*m_cpuUsageLock);
    // A changed processor count starts over from the counts since boot.
    const bool haveBase = m_previousTicks.size() == ticks->size();
    double sum = 0;
    for (size_t i = 0; i < ticks->size(); ++i) {
        const MachineProfile::ProcessorTicks &now = (*ticks)[i];
        MachineProfile::ProcessorTicks before;
        if (haveBase)
            before = m_previousTicks[i];
        // Counters only grow; a smaller one (a wrapped or reset counter) counts from zero.
        const auto delta = [](quint64 after, quint64 earlier) {
            return after >= earlier ? after - earlier : after;
        };
        const quint64 busy =
            delta(now.user, before.user) + delta(now.system, before.system) + delta(now.nice, before.nice);
        const quint64 total = busy + delta(now.idle, before.idle);
        // A processor with no new ticks would divide by zero; it adds nothing to the sum but still
        // counts in the mean.
        if (total > 0)
            sum += double(busy) / double(total);
    }
    m_previousTicks = *ticks;
    // The mean busy share, from 0 to 1. If one processor was busy for 30 of 100 ticks and another
    // for 0 of 100, the result is 0.15.
    return sum / double(ticks->size());
}
