#include "command_table.h"
#include "mqtt_broker_address.h"
#include "mqtt_entities.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

Q_DECLARE_METATYPE(ProjectorState)

namespace {

using Replies = std::initializer_list<std::pair<const char *, const char *>>;

// A state as the projector's replies to the status queries give it.
ProjectorState readFrom(Replies replies, ProjectorState state = {})
{
    for (const auto &[code, reply] : replies)
        findStateQuery(code)->take(state, reply);
    return state;
}

// In standby, as the simulator answers.
const ProjectorState Standby = readFrom({{"CR0", "80"},
                                         {"CR1", "1"},
                                         {"CRA", "FF"},
                                         {"CR3", "01234"},
                                         {"CR7", "00"},
                                         {"CR6", "025.0 025.5 024.5"},
                                         {"CR9", "ZRA70_20"}});

const ProjectorTopics Hall(QStringLiteral("hall"), QStringLiteral("homeassistant"));

QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// "KEY=PAYLOAD" for a retained message under zra70/hall/, "KEY once: PAYLOAD" for another.
QString summary(const QList<MqttMessage> &messages)
{
    QStringList shown;
    for (const MqttMessage &message : messages)
        shown.append(QString(message.topic).remove(QLatin1String("zra70/hall/")) +
                     (message.retained ? "=" : " once: ") + QString::fromUtf8(message.payload));
    return shown.join(QLatin1Char(' '));
}

} // namespace

// MQTT as zra70d speaks it, without a broker: the broker's address, the state topics, Home
// Assistant's discovery and the commands.
class MqttMappingTest : public QObject {
    Q_OBJECT

private slots:
    void brokerAddressesAreReadWithTheirDefaults_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read"); // TLS, user and HOST:PORT, or how a refusal begins
        const auto row = [](const char *text, const char *read) {
            QTest::newRow(text) << QString(text) << QString(read);
        };
        row("mqtt://broker", "0  broker:1883");
        row("mqtt://z@192.0.2.5:1884", "0 z 192.0.2.5:1884");
        row("mqtts://mq.example", "1  mq.example:8883");
        row("mqtt://[::1]:1999", "0  [::1]:1999");
        row("tcp://broker", "mqtt must be mqtt://");
        row("mqtt://broker/zra70", "mqtt must be mqtt://");
        row("mqtt://broker:0", "mqtt must be mqtt://");
        row("mqtt://zra70:s3cret@broker", "the MQTT password goes in a file (mqtt-password-file)");
    }
    void brokerAddressesAreReadWithTheirDefaults()
    {
        QFETCH(QString, text);
        QFETCH(QString, read);
        QString problem;
        const std::optional<MqttBrokerAddress> address = parseMqttBrokerAddress(text, &problem);
        if (address)
            QCOMPARE(
                QStringLiteral("%1 %2 %3").arg(address->tls).arg(address->user, address->text()),
                read);
        else
            QVERIFY2(problem.startsWith(read) && !problem.contains("s3cret"), qPrintable(problem));
    }

    void statePublicationsCarryWhatChanged_data()
    {
        QTest::addColumn<ProjectorState>("before");
        QTest::addColumn<ProjectorState>("now");
        QTest::addColumn<QString>("published");
        // Both the standby state with these replies taken.
        const auto row = [](const char *tag, Replies before, Replies now, const char *published) {
            QTest::newRow(tag) << readFrom(before, Standby) << readFrom(now, Standby)
                               << QString(published);
        };
        row("read again, unchanged", {}, {}, "");
        row("whole hours, one decimal", {}, {{"CR3", "01235"}, {"CR6", "038.5 041.0 029.5"}},
            "lamp_hours=1235 temperature_1=38.5 temperature_2=41.0 temperature_3=29.5");
        row("warming up: the switch is on", {}, {{"CR0", "40"}, {"CR7", "01"}},
            "power=ON phase=warming lamp_lit=ON");
        row("cooling down: the switch is off", {{"CR0", "00"}}, {{"CR0", "20"}},
            "power=OFF phase=cooling");
        row("other input, both mutes", {}, {{"CR1", "3"}, {"CRA", "03"}},
            "input=Video picture_mute=ON sound_mute=ON");
        row("no signal: nothing muted", {{"CRA", "01"}}, {{"CRA", "80"}}, "picture_mute=OFF");
        row("a warning bit alone", {{"CR0", "00"}}, {{"CR0", "08"}}, "");
        QTest::newRow("projector gone: good values stay") << Standby << ProjectorState{} << "";
    }
    void statePublicationsCarryWhatChanged()
    {
        QFETCH(ProjectorState, before);
        QFETCH(ProjectorState, now);
        QTEST(summary(statePublications(Hall, before, now)), "published");
    }

    // Home Assistant refuses a choice outside the options of a select or an enum sensor, so
    // each phase and input is published; what can be switched or chosen takes commands on its
    // own topic, nothing else; one entity a topic, reading exactly the topics that a fully
    // known state writes. Two configs whole.
    void discoveryGivesHomeAssistantWhatEachEntityNeeds()
    {
        QHash<QString, QSet<QString>> published;
        for (const char *power : {"80", "40", "00", "20"}) {
            for (const char *input : {"1", "2", "3"}) {
                const ProjectorState state = readFrom({{"CR1", input}, {"CR0", power}}, Standby);
                for (const MqttMessage &message : statePublications(Hall, {}, state))
                    published[message.topic].insert(QString::fromUtf8(message.payload));
            }
        }
        const QList<MqttMessage> messages = discoveryMessages(Hall);
        QHash<QString, QJsonObject> configs;
        QSet<QString> stateTopics;
        for (const MqttMessage &message : messages) {
            const QJsonObject config = json(message.payload);
            const QString component = message.topic.section(QLatin1Char('/'), 1, 1);
            const QString state = config["state_topic"].toString();
            QVERIFY(
                message.retained &&
                QStringList({"switch", "select", "sensor", "binary_sensor"}).contains(component));
            const bool controllable = component == "switch" || component == "select";
            QCOMPARE(config["command_topic"].toString(), controllable ? state + "/set" : "");
            for (const QString &payload : published.value(state)) {
                if (config.contains("options"))
                    QVERIFY2(config["options"].toArray().contains(payload), qPrintable(payload));
            }
            stateTopics.insert(state);
            configs.insert(message.topic, config);
        }
        QCOMPARE(stateTopics.size(), messages.size());
        QCOMPARE(stateTopics, QSet<QString>(published.keyBegin(), published.keyEnd()));

        const QByteArray common = R"("availability_topic": "zra70/hall/availability",
            "device": {"identifiers": ["zra70_hall"], "name": "hall", "model": "ZRA70 series"}})";
        QCOMPARE(configs.value("homeassistant/switch/zra70_hall/power/config"),
                 json(R"({"name": "Power", "unique_id": "zra70_hall_power", "state_topic":
                 "zra70/hall/power", "command_topic": "zra70/hall/power/set", )" +
                      common));
        QCOMPARE(configs.value("homeassistant/sensor/zra70_hall/lamp_hours/config"),
                 json(R"({"name": "Lamp hours", "unique_id": "zra70_hall_lamp_hours", "state_topic":
                 "zra70/hall/lamp_hours", "device_class": "duration", "unit_of_measurement":
                 "h", "state_class": "total_increasing", )" +
                      common));
    }

    void deviceIdentifiersAreMadeFromTheName()
    {
        const auto id = [](const QString &name) {
            return ProjectorTopics(name, QStringLiteral("homeassistant")).deviceId();
        };
        QCOMPARE(id("hall"), "zra70_hall");
        QCOMPARE(id("H-2_b"), "zra70_H-2_b"); // letters, digits, - and _
        QCOMPARE(id(QStringLiteral("Saal Süd")), "zra70_Saal_S_d_72083f19"); // others _, a hash
        QCOMPARE(id("Saal_S_d"), "zra70_Saal_S_d"); // kept apart from that one
    }

    void commandsBecomeCodesOrRefusals_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("powerReply"); // CR0, for the phase
        QTest::addColumn<QString>("outcome");       // the code, or why none is sent
        const auto row = [](const char *tag, const char *key, const char *payload,
                            const char *power, const char *outcome) {
            QTest::newRow(tag) << QString(key) << QByteArray(payload) << QByteArray(power)
                               << QString(outcome);
        };
        row("power on", "power", "ON", "80", "C00");
        row("phase unknown", "power", "ON", "", "C00");
        row("warming up", "power", "OFF", "40", "warming up");
        row("cooling down", "power", "ON", "20", "cooling down");
        row("lower case", "power", "on", "80", "expects ON, OFF");
        row("video", "input", "Video", "00", "C07");
        row("no such input", "input", "HDMI", "00", "expects PC1, PC2, Video");
        row("blank", "picture_mute", "ON", "00", "C0D");
        row("sound back", "sound_mute", "OFF", "00", "C0C");
        row("a reading", "lamp_hours", "0", "00", "takes no commands");
        row("not a key", "volume", "1", "00", "takes no commands");
    }
    void commandsBecomeCodesOrRefusals()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, powerReply);
        const MqttCommand command = commandFor(Hall, "zra70/hall/" + key + "/set", payload,
                                               readFrom({{"CR0", powerReply.constData()}}));
        QCOMPARE(command.key, key);
        QTEST(command.code.isEmpty() ? command.refusal : QString(command.code), "outcome");
    }

    // The projector is sent only commands the panel itself sends, with their timing.
    void everyCommandIsOneOfTheVocabulary()
    {
        QSet<QByteArray> vocabulary;
        for (const CommandButton &button : commandVocabulary())
            vocabulary.insert(button.code);
        for (const MqttEntity &entity : mqttEntities()) {
            for (const MqttCommandRow &row : entity.commands)
                QVERIFY2(vocabulary.contains(row.code), row.code);
        }
    }

    // What availability and events look like, the broker test reads whole.
    void anEventCarriesAtMost64BytesOfThePayload()
    {
        const MqttMessage flood = eventMessage(Hall, "input", QByteArray(1000, 'x'), "expects");
        QCOMPARE(json(flood.payload)["payload"].toString(), QString(64, QLatin1Char('x')));
    }
};

QTEST_GUILESS_MAIN(MqttMappingTest)
#include "test_mqtt_mapping.moc"
