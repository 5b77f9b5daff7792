#include "command_table.h"
#include "mqtt_broker_address.h"
#include "mqtt_entities.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

using Messages = QList<MqttMessage>;
Q_DECLARE_METATYPE(ProjectorState)

char *toString(const MqttMessage &message)
{
    return QTest::toString(QStringLiteral("%1 %2%3").arg(
        message.topic, QString::fromUtf8(message.payload),
        message.retained ? QStringLiteral(" (retained)") : QString()));
}

namespace {

// A state as the projector's replies to the status queries give it.
ProjectorState readFrom(std::initializer_list<std::pair<const char *, const char *>> replies,
                        ProjectorState state = {})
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

} // namespace

// MQTT as zra70d speaks it, without a broker: the broker's address, the state topics, Home
// Assistant's discovery and the commands.
class MqttMappingTest : public QObject {
    Q_OBJECT

private slots:
    void brokerAddressesAreReadWithTheirDefaults_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // empty: refused
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("user");
        QTest::newRow("host alone") << "mqtt://broker"
                                    << "broker:1883" << false << "";
        QTest::newRow("user and port") << "mqtt://zra70@192.0.2.5:1884"
                                       << "192.0.2.5:1884" << false << "zra70";
        QTest::newRow("TLS") << "mqtts://mq.example"
                             << "mq.example:8883" << true << "";
        QTest::newRow("IPv6") << "mqtt://[::1]:1999"
                              << "[::1]:1999" << false << "";
        QTest::newRow("another scheme") << "tcp://broker"
                                        << "" << false << "";
        QTest::newRow("a path") << "mqtt://broker/zra70"
                                << "" << false << "";
        QTest::newRow("port 0") << "mqtt://broker:0"
                                << "" << false << "";
    }

    void brokerAddressesAreReadWithTheirDefaults()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QString problem;
        const std::optional<MqttBrokerAddress> address = parseMqttBrokerAddress(text, &problem);
        QCOMPARE(address.has_value(), !shown.isEmpty());
        if (!address) {
            QVERIFY(problem.startsWith(QLatin1String("mqtt must be mqtt://")));
            return;
        }
        QCOMPARE(address->text(), shown);
        QTEST(address->tls, "tls");
        QTEST(address->user, "user");
    }

    void aPasswordInTheAddressIsRefusedAndNotRepeated()
    {
        QString problem;
        QVERIFY(!parseMqttBrokerAddress(QStringLiteral("mqtt://zra70:s3cret@broker"), &problem));
        QVERIFY(problem.contains(QLatin1String("mqtt-password-file")));
        QVERIFY(!problem.contains(QLatin1String("s3cret")));
    }

    void statePublicationsCarryWhatChanged_data()
    {
        QTest::addColumn<ProjectorState>("before");
        QTest::addColumn<ProjectorState>("now");
        QTest::addColumn<Messages>("expected");
        QTest::newRow("everything read for the first time")
            << ProjectorState{} << Standby
            << Messages{{"zra70/hall/power", "OFF"},          {"zra70/hall/phase", "standby"},
                        {"zra70/hall/input", "PC1"},          {"zra70/hall/picture_mute", "OFF"},
                        {"zra70/hall/sound_mute", "OFF"},     {"zra70/hall/lamp_hours", "1234"},
                        {"zra70/hall/lamp_lit", "OFF"},       {"zra70/hall/temperature_1", "25.0"},
                        {"zra70/hall/temperature_2", "25.5"}, {"zra70/hall/temperature_3", "24.5"},
                        {"zra70/hall/model", "ZRA70_20"}};
        QTest::newRow("read again, unchanged") << Standby << Standby << Messages{};
        QTest::newRow("one more lamp hour") << Standby << readFrom({{"CR3", "01235"}}, Standby)
                                            << Messages{{"zra70/hall/lamp_hours", "1235"}};
        QTest::newRow("warming up: the switch is on")
            << Standby << readFrom({{"CR0", "40"}, {"CR7", "01"}}, Standby)
            << Messages{{"zra70/hall/power", "ON"},
                        {"zra70/hall/phase", "warming"},
                        {"zra70/hall/lamp_lit", "ON"}};
        QTest::newRow("cooling down: the switch is off")
            << readFrom({{"CR0", "00"}}, Standby) << readFrom({{"CR0", "20"}}, Standby)
            << Messages{{"zra70/hall/power", "OFF"}, {"zra70/hall/phase", "cooling"}};
        QTest::newRow("both mutes")
            << Standby << readFrom({{"CRA", "03"}}, Standby)
            << Messages{{"zra70/hall/picture_mute", "ON"}, {"zra70/hall/sound_mute", "ON"}};
        QTest::newRow("no signal: nothing muted")
            << readFrom({{"CRA", "01"}}, Standby) << readFrom({{"CRA", "80"}}, Standby)
            << Messages{{"zra70/hall/picture_mute", "OFF"}};
        QTest::newRow("a warning bit alone")
            << readFrom({{"CR0", "00"}}) << readFrom({{"CR0", "08"}}) << Messages{};
        QTest::newRow("projector gone: good values stay")
            << Standby << ProjectorState{} << Messages{};
    }

    void statePublicationsCarryWhatChanged()
    {
        QFETCH(ProjectorState, before);
        QFETCH(ProjectorState, now);
        QTEST(statePublications(Hall, before, now), "expected");
    }

    void discoveryGivesHomeAssistantWhatEachEntityNeeds()
    {
        const Messages configs = discoveryMessages(Hall);
        QSet<QString> uniqueIds;
        QSet<QString> stateTopics;
        for (const MqttMessage &message : configs) {
            const QJsonObject config = json(message.payload);
            const QString uniqueId = config["unique_id"].toString();
            const QString component = message.topic.section(QLatin1Char('/'), 1, 1);
            QVERIFY(message.retained);
            QVERIFY2(uniqueId.startsWith(QLatin1String("zra70_hall_")), qPrintable(uniqueId));
            QCOMPARE(message.topic, QStringLiteral("homeassistant/%1/zra70_hall/%2/config")
                                        .arg(component, uniqueId.mid(11)));
            QVERIFY(
                QStringList({"switch", "select", "sensor", "binary_sensor"}).contains(component));
            QVERIFY(!config["name"].toString().isEmpty());
            QCOMPARE(config["device"]["identifiers"].toArray(), QJsonArray{"zra70_hall"});
            QCOMPARE(config["availability_topic"].toString(), "zra70/hall/availability");
            // What can be switched or chosen takes commands, on its own topic; nothing else.
            const bool controllable = component == "switch" || component == "select";
            QCOMPARE(config.contains("command_topic"), controllable);
            if (controllable)
                QCOMPARE(config["command_topic"].toString(),
                         config["state_topic"].toString() + "/set");
            uniqueIds.insert(uniqueId);
            stateTopics.insert(config["state_topic"].toString());
        }
        QCOMPARE(uniqueIds.size(), configs.size());
        // The entities read exactly the topics that a fully known state writes.
        QSet<QString> written;
        for (const MqttMessage &message : statePublications(Hall, {}, Standby))
            written.insert(message.topic);
        QCOMPARE(stateTopics, written);
    }

    // Home Assistant refuses a select's or an enum sensor's state outside its options.
    void everyPublishedChoiceIsAmongTheOptions()
    {
        int checked = 0;
        for (const char *power : {"80", "40", "00", "20"}) {
            for (const char *input : {"1", "2", "3"}) {
                const Messages published =
                    statePublications(Hall, {}, readFrom({{"CR0", power}, {"CR1", input}}));
                for (const MqttMessage &message : discoveryMessages(Hall)) {
                    const QJsonObject config = json(message.payload);
                    if (!config.contains("options"))
                        continue;
                    const auto state =
                        std::find_if(published.begin(), published.end(), [&](const MqttMessage &m) {
                            return m.topic == config["state_topic"];
                        });
                    QVERIFY(state != published.end());
                    QVERIFY2(config["options"].toArray().contains(QString(state->payload)),
                             state->payload.constData());
                    ++checked;
                }
            }
        }
        QVERIFY(checked > 0);
    }

    void discoveryExamples_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QByteArray>("config");
        const QByteArray common = R"("availability_topic": "zra70/hall/availability",
            "device": {"identifiers": ["zra70_hall"], "name": "hall", "model": "ZRA70 series"})";
        QTest::newRow("power switch") << "homeassistant/switch/zra70_hall/power/config"
                                      << R"({"name": "Power", "unique_id": "zra70_hall_power",
                  "state_topic": "zra70/hall/power", "command_topic": "zra70/hall/power/set", )" +
                                             common + "}";
        QTest::newRow("lamp hours")
            << "homeassistant/sensor/zra70_hall/lamp_hours/config"
            << R"({"name": "Lamp hours", "unique_id": "zra70_hall_lamp_hours",
                  "state_topic": "zra70/hall/lamp_hours", "device_class": "duration",
                  "unit_of_measurement": "h", "state_class": "total_increasing", )" +
                   common + "}";
        QTest::newRow("a temperature")
            << "homeassistant/sensor/zra70_hall/temperature_2/config"
            << R"({"name": "Temperature 2", "unique_id": "zra70_hall_temperature_2",
                  "state_topic": "zra70/hall/temperature_2", "device_class": "temperature",
                  "unit_of_measurement": "°C", "state_class": "measurement", )" +
                   common + "}";
    }

    void discoveryExamples()
    {
        QFETCH(QString, topic);
        QFETCH(QByteArray, config);
        const Messages configs = discoveryMessages(Hall);
        const auto found = std::find_if(configs.begin(), configs.end(),
                                        [&](const MqttMessage &m) { return m.topic == topic; });
        QVERIFY(found != configs.end());
        QCOMPARE(json(found->payload), json(config));
    }

    void deviceIdentifiersAreMadeFromTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::newRow("plain") << "hall"
                               << "zra70_hall";
        QTest::newRow("letters, digits, - and _") << "Hall-2_b"
                                                  << "zra70_Hall-2_b";
        QTest::newRow("others made _, with a hash")
            << QStringLiteral("Saal Süd") << "zra70_Saal_S_d_72083f19";
        QTest::newRow("kept apart from that one") << "Saal_S_d"
                                                  << "zra70_Saal_S_d";
    }

    void deviceIdentifiersAreMadeFromTheName()
    {
        QFETCH(QString, name);
        QTEST(ProjectorTopics(name, QStringLiteral("homeassistant")).deviceId(), "id");
    }

    void commandsBecomeCodesOrRefusals_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("powerReply"); // CR0, for the phase
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("refusal");
        const QString power = QStringLiteral("zra70/hall/power/set");
        QTest::newRow("power on") << power << QByteArray("ON") << QByteArray("80")
                                  << QByteArray("C00") << "";
        QTest::newRow("power, phase unknown")
            << power << QByteArray("ON") << QByteArray() << QByteArray("C00") << "";
        QTest::newRow("power while warming up")
            << power << QByteArray("OFF") << QByteArray("40") << QByteArray() << "warming up";
        QTest::newRow("power in lower case")
            << power << QByteArray("on") << QByteArray("80") << QByteArray() << "expects ON, OFF";
        QTest::newRow("video input") << "zra70/hall/input/set" << QByteArray("Video")
                                     << QByteArray("00") << QByteArray("C07") << "";
        QTest::newRow("an input it lacks")
            << "zra70/hall/input/set" << QByteArray("HDMI") << QByteArray("00") << QByteArray()
            << "expects PC1, PC2, Video";
        QTest::newRow("picture mute on") << "zra70/hall/picture_mute/set" << QByteArray("ON")
                                         << QByteArray("00") << QByteArray("C0D") << "";
        QTest::newRow("sound mute off") << "zra70/hall/sound_mute/set" << QByteArray("OFF")
                                        << QByteArray("00") << QByteArray("C0C") << "";
        QTest::newRow("a reading") << "zra70/hall/lamp_hours/set" << QByteArray("0")
                                   << QByteArray("00") << QByteArray() << "takes no commands";
    }

    void commandsBecomeCodesOrRefusals()
    {
        QFETCH(QString, topic);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, powerReply);
        const MqttCommand command =
            commandFor(Hall, topic, payload, readFrom({{"CR0", powerReply.constData()}}));
        QTEST(command.code, "code");
        QTEST(command.refusal, "refusal");
    }

    // The projector is sent only commands the panel itself sends, with their timing.
    void everyCommandIsOneOfTheVocabulary()
    {
        for (const MqttEntity &entity : mqttEntities()) {
            for (const MqttCommandRow &row : entity.commands) {
                const auto vocabulary = commandVocabulary();
                QVERIFY2(std::any_of(vocabulary.begin(), vocabulary.end(),
                                     [&](const CommandButton &b) {
                                         return qstrcmp(b.code, row.code) == 0;
                                     }),
                         row.code);
            }
        }
    }

    void availabilityAndEventsAreSmallMessages()
    {
        QCOMPARE(availabilityMessage(Hall, false),
                 (MqttMessage{"zra70/hall/availability", "offline", true}));
        QCOMPARE(
            eventMessage(Hall, "power", "ON", "warming up"),
            (MqttMessage{"zra70/hall/event",
                         R"({"command":"power","payload":"ON","reason":"warming up"})", false}));
        const MqttMessage flood = eventMessage(Hall, "input", QByteArray(1000, 'x'), "expects");
        QCOMPARE(json(flood.payload)["payload"].toString(), QString(64, QLatin1Char('x')));
    }
};

QTEST_GUILESS_MAIN(MqttMappingTest)
#include "test_mqtt_mapping.moc"
