#include "ui/wordprocessor/IBusJapaneseInput.h"

#include "ui/wordprocessor/DesktopInputSources.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThreadPool>
#include <atomic>
#include <utility>
#include <vector>

namespace wordprocessor {
namespace {

const QString kService = QStringLiteral("org.freedesktop.IBus");
const QString kPath = QStringLiteral("/org/freedesktop/IBus");
const QString kInterface = QStringLiteral("org.freedesktop.IBus");
const QString kConfigService = QStringLiteral("org.freedesktop.IBus.Config");
const QString kConfigPath = QStringLiteral("/org/freedesktop/IBus/Config");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kEngineInterface = QStringLiteral("org.freedesktop.IBus.Engine");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kKanaMode = QStringLiteral("InputMode.Hiragana");
constexpr unsigned kPropertyChecked = 1; // IBus's PROP_STATE_CHECKED
// A daemon that answers at all answers within milliseconds; one that hangs
// must not keep the pool thread (or the program's exit) for long. Choosing
// an engine may first start its process, which takes longer.
constexpr int kCallTimeoutMs = 2000;
constexpr int kEngineStartTimeoutMs = 10000;
// Engine objects lie a few levels down their component's object tree.
constexpr int kMaxTreeDepth = 10;

struct EngineDesc {
    QString name;
    QString language;
};

// An IBusEngineDesc as IBus serialises it: the type name, attachments, then
// name, long name, description, language and further fields.
std::optional<EngineDesc> engineDescOf(const QVariant& value) {
    // A property's value arrives wrapped in one more variant.
    QVariant inner = value;
    if (inner.userType() == qMetaTypeId<QDBusVariant>()) {
        inner = inner.value<QDBusVariant>().variant();
    }
    if (inner.userType() != qMetaTypeId<QDBusArgument>()) {
        return std::nullopt;
    }
    const auto argument = inner.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType) {
        return std::nullopt;
    }
    argument.beginStructure();
    QString typeName;
    QVariantMap attachments;
    EngineDesc desc;
    QString longName;
    QString description;
    argument >> typeName >> attachments >> desc.name >> longName >> description >> desc.language;
    while (!argument.atEnd()) {
        argument.asVariant();
    }
    argument.endStructure();
    if (typeName != QLatin1String("IBusEngineDesc")) {
        return std::nullopt;
    }
    return desc;
}

class Conversation {
public:
    explicit Conversation(const QString& address)
        : name_(QStringLiteral("tonpara-ibus-%1").arg(++counter_)),
          bus_(QDBusConnection::connectToBus(address, name_)) {}
    ~Conversation() { QDBusConnection::disconnectFromBus(name_); }
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;

    bool connected() const { return bus_.isConnected(); }

    std::optional<QVariantList> call(const QString& service, const QString& path,
                                     const QString& interface, const QString& method,
                                     const QVariantList& arguments = {},
                                     int timeoutMs = kCallTimeoutMs) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        message.setAutoStartService(false);
        const QDBusMessage reply = bus_.call(message, QDBus::Block, timeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            return std::nullopt;
        }
        return reply.arguments();
    }

    std::optional<QVariant> property(const QString& name) {
        const auto reply =
            call(kService, kPath, kProperties, QStringLiteral("Get"), {kInterface, name});
        if (!reply || reply->isEmpty()) {
            return std::nullopt;
        }
        return reply->front().value<QDBusVariant>().variant();
    }

    QStringList configuredEngines() {
        const auto reply =
            call(kConfigService, kConfigPath, QStringLiteral("org.freedesktop.IBus.Config"),
                 QStringLiteral("GetValue"),
                 {QStringLiteral("general"), QStringLiteral("preload-engines")});
        if (!reply || reply->isEmpty()) {
            return {};
        }
        return reply->front().value<QDBusVariant>().variant().toStringList();
    }

    std::vector<EngineDesc> describe(const QStringList& names) {
        std::vector<EngineDesc> descs;
        const auto reply = call(kService, kPath, kInterface, QStringLiteral("GetEnginesByNames"),
                                {QVariant::fromValue(names)});
        if (!reply || reply->isEmpty()) {
            return descs;
        }
        const auto list = reply->front().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant item;
            list >> item;
            if (auto desc = engineDescOf(item.variant())) {
                descs.push_back(*std::move(desc));
            }
        }
        list.endArray();
        return descs;
    }

    // Every engine object on the IBus bus, as (connection, path). Engines
    // are served by their components' own connections, each under a path
    // of its own choosing, so the trees are walked.
    std::vector<std::pair<QString, QString>> engineObjects() {
        std::vector<std::pair<QString, QString>> found;
        const auto names =
            call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
        if (!names || names->isEmpty()) {
            return found;
        }
        for (const QString& name : names->front().toStringList()) {
            // Components have well-known names; the daemon's own do not
            // serve engines.
            if (name.startsWith(QLatin1Char(':')) ||
                name == QLatin1String("org.freedesktop.DBus") || name == kService ||
                name == kConfigService ||
                name.startsWith(QLatin1String("org.freedesktop.IBus.Panel"))) {
                continue;
            }
            walk(name, QStringLiteral("/"), 0, found);
        }
        return found;
    }

private:
    void walk(const QString& name, const QString& path, int depth,
              std::vector<std::pair<QString, QString>>& found) {
        if (depth > kMaxTreeDepth) {
            return;
        }
        const auto xml = call(name, path, kIntrospectable, QStringLiteral("Introspect"));
        if (!xml || xml->isEmpty()) {
            return;
        }
        const QString text = xml->front().toString();
        if (text.contains(QStringLiteral("<interface name=\"%1\"").arg(kEngineInterface))) {
            found.emplace_back(name, path);
        }
        // Child nodes are listed as <node name="child"/>.
        static const QRegularExpression child(QStringLiteral("<node name=\"([^\"/]+)\""));
        for (auto it = child.globalMatch(text); it.hasNext();) {
            const QString childName = it.next().captured(1);
            walk(name,
                 path == QLatin1String("/") ? path + childName
                                            : path + QLatin1Char('/') + childName,
                 depth + 1, found);
        }
    }

    static inline std::atomic<int> counter_{0};
    QString name_;
    QDBusConnection bus_;
};

bool isJapanese(const EngineDesc& desc) {
    return isJapaneseInputMethod(desc.name, desc.language);
}

} // namespace

bool isJapaneseInputMethod(const QString& engineName, const QString& language) {
    return (language == QLatin1String("ja") || language.startsWith(QLatin1String("ja_"))) &&
           !engineName.startsWith(QLatin1String("xkb:"));
}

std::optional<QString> addressFromFile(const QString& fileText) {
    const QString key = QStringLiteral("IBUS_ADDRESS=");
    for (const QString& line : fileText.split(QLatin1Char('\n'))) {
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
        if (colon > 0) {
            host = x.left(colon);
        }
        display = x.mid(colon + 1);
        const qsizetype dot = display.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            display.truncate(dot);
        }
    }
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
    return addressFromFile(QString::fromUtf8(file.read(64 * 1024)));
}

void switchIBusToJapanese() {
    const std::optional<QString> address = ibusAddress();
    if (!address) {
        return;
    }
    Conversation ibus(*address);
    if (!ibus.connected()) {
        return;
    }
    QString japanese;
    QStringList configured = ibus.configuredEngines();
    configured << desktopIBusEngines();
    configured.removeDuplicates();
    for (const EngineDesc& desc : ibus.describe(configured)) {
        if (isJapanese(desc)) {
            japanese = desc.name;
            break;
        }
    }
    if (japanese.isEmpty()) {
        return;
    }
    // A Japanese engine already in use stays: the learner may have chosen
    // another one than the first configured.
    const std::optional<QVariant> current = ibus.property(QStringLiteral("GlobalEngine"));
    const std::optional<EngineDesc> currentDesc = current ? engineDescOf(*current) : std::nullopt;
    if (!currentDesc || !isJapanese(*currentDesc)) {
        if (!ibus.call(kService, kPath, kInterface, QStringLiteral("SetGlobalEngine"), {japanese},
                       kEngineStartTimeoutMs)) {
            return;
        }
    }
    // The kana mode. An input context takes calls from its own client only,
    // so the engine objects are asked directly; an engine without the mode
    // ignores the name.
    for (const auto& [name, path] : ibus.engineObjects()) {
        ibus.call(name, path, kEngineInterface, QStringLiteral("PropertyActivate"),
                  {kKanaMode, QVariant::fromValue(kPropertyChecked)});
    }
}

void switchIBusToJapaneseAsync() {
    // Cheap enough to check here, and keeps a pool thread from starting on
    // every focus-in of a desktop without IBus.
    if (!ibusAddress()) {
        return;
    }
    // One conversation at a time: requests made while one runs make it go
    // round once more, so a daemon that hangs holds one pool thread, not
    // one per focus-in, and the program's exit waits for one at most.
    static std::atomic<int> requests{0};
    if (requests.fetch_add(1) > 0) {
        return;
    }
    QThreadPool::globalInstance()->start([] {
        int seen = requests.load();
        do {
            switchIBusToJapanese();
        } while (!requests.compare_exchange_strong(seen, 0));
    });
}

} // namespace wordprocessor
