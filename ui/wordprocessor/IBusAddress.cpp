/*
 * Finds the IBus daemon's bus address without contacting anyone. ibusAddress tries IBUS_ADDRESS,
 * then asks ibusAddressFile for the path of this display's address file and parses that file with
 * addressFromFile. Any step that finds nothing ends the search with no address rather than an
 * error.
 */
#include "ui/wordprocessor/IBusAddress.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace wordprocessor {

std::optional<QString> addressFromFile(const QString& fileText) {
    const QString key = QStringLiteral("IBUS_ADDRESS=");
    for (const QString& line : fileText.split(QLatin1Char('\n'))) {
        // The first line with a non-empty value wins: for "IBUS_ADDRESS= " followed by
        // "IBUS_ADDRESS=abc", the first trims to empty and "abc" is returned.
        if (line.startsWith(key)) {
            const QString address = line.mid(key.size()).trimmed();
            if (!address.isEmpty()) {
                return address;
            }
        }
    }
    return std::nullopt;
}

QString ibusAddressFile() {
    const QString explicitFile = qEnvironmentVariable("IBUS_ADDRESS_FILE");
    if (!explicitFile.isEmpty()) {
        return explicitFile;
    }
    QString host = QStringLiteral("unix");
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) {
        // DISPLAY is [host]:number[.screen]
        const QString x = qEnvironmentVariable("DISPLAY");
        const qsizetype colon = x.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            return {};
        }
        // DISPLAY ":0.1" keeps host "unix" and gives display "0"; "remote:2" gives host "remote"
        // and display "2".
        if (colon > 0) {
            host = x.left(colon);
        }
        display = x.mid(colon + 1);
        const qsizetype dot = display.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            display.truncate(dot);
        }
    }
    // Read from the machine-id file; no bus is involved.
    const QString machineId = QString::fromLatin1(QDBusConnection::localMachineId());
    if (machineId.isEmpty() || display.isEmpty()) {
        return {};
    }
    const QString configDir =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(configDir).filePath(
        QStringLiteral("ibus/bus/%1-%2-%3").arg(machineId, host, display));
}

std::optional<QString> ibusAddress() {
    const QString fromEnvironment = qEnvironmentVariable("IBUS_ADDRESS");
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    const QString path = ibusAddressFile();
    if (path.isEmpty()) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Only the first 64 KiB are read, so a key line beyond them is not found.
    return addressFromFile(QString::fromUtf8(file.read(64 * 1024)));
}

} // namespace wordprocessor
