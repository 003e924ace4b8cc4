// The machine's hardware and software description and its processor ticks, from /etc/os-release,
// /proc/cpuinfo, /proc/meminfo, /proc/stat, /etc/machine-id and /sys/class/dmi/id.
#pragma once

#include <QString>

#include <optional>
#include <vector>

class MachineProfile
{
public:
    // Tick counts of one processor since boot.
    struct ProcessorTicks
    {
        quint64 user = 0;
        quint64 system = 0;
        quint64 idle = 0;
        quint64 nice = 0;
    };

    // Any thread. Every file is read below the root, so a test gives a folder of fixtures.
    explicit MachineProfile(QString root = QStringLiteral("/"));
    virtual ~MachineProfile() = default;

    // "Key: Value" lines grouped like a hardware and software report: "Model Name",
    // "Model Identifier", "Processor Name", "Processor Speed", "Number of Processors",
    // "Total Number of Cores", "Memory", "Serial Number (system)", "Hardware UUID",
    // "System Version", "Kernel Version", "Computer Name". A value that cannot be read has no line.
    virtual QString hardwareReport() const;

    // The firmware's product UUID, else the machine id, as an upper-case UUID (8-4-4-4-12); empty
    // when there is none.
    virtual QString hardwareUUID() const;
    // The system's serial number; empty when it is missing or not readable (it is root-only).
    virtual QString serialNumber() const;

    // Per processor, from /proc/stat; nullopt when the file cannot be read or lists none.
    virtual std::optional<std::vector<ProcessorTicks>> processorTicks() const;

private:
    std::optional<QString> readText(const QString &path) const;

    QString m_root;
};
