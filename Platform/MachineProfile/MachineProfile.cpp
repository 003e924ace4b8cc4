/*
 * Condenses small text files of the Linux proc, sys and etc trees into a report, identifiers and
 * tick counts. Each read goes through readText, which places the path below m_root, and nothing is
 * cached, so a later call sees changed files. The report collects its values first and passes them
 * to addLine, which drops blank ones; a missing file therefore costs its own lines and raises no
 * error. Since the report calls the virtual serialNumber and hardwareUUID, overriding either
 * changes the report as well.
 */
#include "Platform/MachineProfile/MachineProfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The "key : value" records of /proc/cpuinfo, one map per processor.
QList<QHash<QString, QString>> cpuRecords(const QString &text)
{
    QList<QHash<QString, QString>> records;
    QHash<QString, QString> current;
    for (const QString &line : text.split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (line.trimmed().isEmpty()) {
            // A blank line ends a record, and several in a row add no empty ones.
            if (!current.isEmpty())
                records << current;
            current.clear();
            continue;
        }
        // Splits at the first colon, so a value may contain more of them; a line with no key
        // before the colon is skipped.
        if (colon > 0)
            current.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    // The last record counts even when the text does not end in a blank line.
    if (!current.isEmpty())
        records << current;
    return records;
}

QString osReleaseValue(const QString &text, const QString &key)
{
    for (const QString &line : text.split(u'\n')) {
        // The equals sign belongs to the match, or VERSION would also find VERSION_ID.
        if (!line.startsWith(key + u'='))
            continue;
        QString value = line.mid(key.size() + 1).trimmed();
        // Strips quotes only as a matching pair; the size check keeps a single quote character
        // from counting as both ends.
        if (value.size() >= 2 && (value.startsWith(u'"') || value.startsWith(u'\'')) &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

void addLine(QStringList &lines, const QString &key, const QString &value)
{
    if (!value.trimmed().isEmpty())
        lines << u"      "_s + key + u": "_s + value.trimmed();
}

} // namespace

MachineProfile::MachineProfile(QString root) : m_root(std::move(root)) {}

std::optional<QString> MachineProfile::readText(const QString &path) const
{
    // The leading slash is removed because QDir returns an absolute path unchanged, which would
    // bypass the root. Callers must pass paths that begin with a slash.
    QFile file(QDir(m_root).filePath(path.mid(1)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

QString MachineProfile::hardwareUUID() const
{
    // The firmware's UUID (root-only on most systems), else the installation's machine id.
    const QUuid firmware =
        QUuid::fromString(readText(u"/sys/class/dmi/id/product_uuid"_s).value_or(QString()).trimmed());
    // Missing or malformed text parses to a null UUID, and so does one made of zeros; each of them
    // falls through to the machine id.
    if (!firmware.isNull())
        return firmware.toString(QUuid::WithoutBraces).toUpper();
    const QString id = readText(u"/etc/machine-id"_s).value_or(QString()).trimmed().toUpper();
    static const QRegularExpression hex32(u"^[0-9A-F]{32}$"_s);
    if (!hex32.match(id).hasMatch())
        return {};
    return id.mid(0, 8) + u'-' + id.mid(8, 4) + u'-' + id.mid(12, 4) + u'-' + id.mid(16, 4) + u'-' +
           id.mid(20);
}

QString MachineProfile::serialNumber() const
{
    return readText(u"/sys/class/dmi/id/product_serial"_s).value_or(QString()).trimmed();
}

QString MachineProfile::hardwareReport() const
{
    const auto dmi = [this](const QString &name) {
        return readText(u"/sys/class/dmi/id/"_s + name).value_or(QString()).trimmed();
    };
    const QList<QHash<QString, QString>> cpus = cpuRecords(readText(u"/proc/cpuinfo"_s).value_or(QString()));

    QString processorName, processorSpeed, packages, cores;
    if (!cpus.isEmpty()) {
        processorName = cpus.front().value(u"model name"_s);
        bool ok = false;
        const double mhz = cpus.front().value(u"cpu MHz"_s).toDouble(&ok);
        // The file gives megahertz: 2112.0 becomes "2.11 GHz".
        if (ok && mhz > 0)
            processorSpeed = QString::number(mhz / 1000.0, 'f', 2) + u" GHz"_s;
        QSet<QString> physical, physicalCores;
        for (const auto &cpu : cpus) {
            // Systems that list no physical id count as one package. Core ids repeat between
            // packages, so a core is keyed by both: two threads of core 0 in package 0 share "0/0"
            // and count once. Without a core id the processor number steps in, and each logical
            // processor counts as a core.
            const QString id = cpu.value(u"physical id"_s, u"0"_s);
            physical.insert(id);
            physicalCores.insert(id + u'/' + cpu.value(u"core id"_s, cpu.value(u"processor"_s)));
        }
        packages = QString::number(physical.size());
        cores = QString::number(physicalCores.size());
    }

    QString memory;
    static const QRegularExpression memTotal(u"^MemTotal:\\s*(\\d+)\\s*kB"_s,
                                             QRegularExpression::MultilineOption);
    const auto mem = memTotal.match(readText(u"/proc/meminfo"_s).value_or(QString()));
    if (mem.hasMatch()) {
        // The kernel's kB are units of 1024 bytes and the total leaves out memory it reserved, so
        // rounding restores the usual size: 16266240 kB is 15.51 and prints as 16. Less than half
        // a gigabyte still prints as 1.
        const double gigabytes = mem.captured(1).toDouble() / (1024.0 * 1024.0);
        memory = QString::number(std::max<qint64>(1, std::llround(gigabytes))) + u" GB"_s;
    }

    const QString productName = dmi(u"product_name"_s);
    const QString family = dmi(u"product_family"_s);
    const QString osRelease = readText(u"/etc/os-release"_s).value_or(QString());
    const QString kernel = readText(u"/proc/sys/kernel/osrelease"_s).value_or(QString()).trimmed();

    QStringList lines{u"Hardware:"_s, QString(), u"    Hardware Overview:"_s, QString()};
    // The family is often the readable name, the product name a bare model code.
    addLine(lines, u"Model Name"_s, family.isEmpty() ? productName : family);
    addLine(lines, u"Model Identifier"_s, productName);
    addLine(lines, u"Processor Name"_s, processorName);
    addLine(lines, u"Processor Speed"_s, processorSpeed);
    addLine(lines, u"Number of Processors"_s, packages);
    addLine(lines, u"Total Number of Cores"_s, cores);
    addLine(lines, u"Memory"_s, memory);
    addLine(lines, u"Serial Number (system)"_s, serialNumber());
    addLine(lines, u"Hardware UUID"_s, hardwareUUID());
    lines << QString() << u"Software:"_s << QString() << u"    System Software Overview:"_s << QString();
    addLine(lines, u"System Version"_s, osReleaseValue(osRelease, u"PRETTY_NAME"_s));
    // The prefix is added only to a known version; otherwise "Linux" alone would count as a value
    // and get a line.
    addLine(lines, u"Kernel Version"_s, kernel.isEmpty() ? QString() : u"Linux "_s + kernel);
    addLine(lines, u"Computer Name"_s, readText(u"/proc/sys/kernel/hostname"_s).value_or(QString()));
    lines << QString();
    return lines.join(u'\n');
}

std::optional<std::vector<MachineProfile::ProcessorTicks>> MachineProfile::processorTicks() const
{
    const auto text = readText(u"/proc/stat"_s);
    if (!text)
        return std::nullopt;
    // cpuN user nice system idle iowait irq softirq ...; interrupts count as system time and
    // waiting for input as idle time.
    static const QRegularExpression cpuLine(u"^cpu\\d+\\s"_s);
    std::vector<ProcessorTicks> ticks;
    for (const QString &line : text->split(u'\n')) {
        if (!cpuLine.match(line).hasMatch())
            continue;
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        // Index 0 is the cpu name, so counters start at 1; a column the line lacks reads as 0.
        const auto field = [&f](int i) { return i < f.size() ? f[i].toULongLong() : 0ULL; };
        // The order is that of the struct, not of the file: "cpu0 10 2 5 100 1 1 0" becomes user
        // 10, system 6, idle 101, nice 2.
        ticks.push_back({field(1), field(3) + field(6) + field(7), field(4) + field(5), field(2)});
    }
    if (ticks.empty())
        return std::nullopt;
    return ticks;
}
