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
        QTest::addColumn<QString>("read"); // TLS, user and HOST:PORT; empty: refused
        QTest::newRow("host alone") << QString("mqtt://broker") << QString("0  broker:1883");
        QTest::newRow("user, port")
            << QString("mqtt://z@192.0.2.5:1884") << QString("0 z 192.0.2.5:1884");
        QTest::newRow("TLS") << QString("mqtts://mq.example") << QString("1  mq.example:8883");
        QTest::newRow("IPv6") << QString("mqtt://[::1]:1999") << QString("0  [::1]:1999");
        QTest::newRow("another scheme") << QString("tcp://broker") << QString();
        QTest::newRow("a path") << QString("mqtt://broker/zra70") << QString();
        QTest::newRow("port 0") << QString("mqtt://broker:0") << QString();
    }

    void brokerAddressesAreReadWithTheirDefaults()
    {
        QFETCH(QString, text);
        QString problem;
        const std::optional<MqttBrokerAddress> address = parseMqttBrokerAddress(text, &problem);
        QTEST(address
                  ? QStringLiteral("%1 %2 %3").arg(address->tls).arg(address->user, address->text())
                  : QString(),
              "read");
        QCOMPARE(problem.startsWith(QLatin1String("mqtt must be mqtt://")), !address);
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
        // What each phase and input publishes: Home Assistant refuses a choice outside the
        // options of a select or an enum sensor.
        Messages published;
        for (const char *power : {"80", "40", "00", "20"}) {
            for (const char *input : {"1", "2", "3"})
                published += statePublications(Hall, {},
                                               readFrom({{"CR1", input}, {"CR0", power}}, Standby));
        }
        const Messages configs = discoveryMessages(Hall);
        QSet<QString> uniqueIds;
        QSet<QString> stateTopics;
        for (const MqttMessage &message : configs) {
            const QJsonObject config = json(message.payload);
            const QString id = config["unique_id"].toString();
            const QString component = message.topic.section(QLatin1Char('/'), 1, 1);
            QVERIFY(message.retained);
            QVERIFY2(id.startsWith(QLatin1String("zra70_hall_")), qPrintable(id));
            QCOMPARE(
                message.topic,
                QStringLiteral("homeassistant/%1/zra70_hall/%2/config").arg(component, id.mid(11)));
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
            for (const MqttMessage &state : published) {
                if (config.contains("options") && state.topic == config["state_topic"])
                    QVERIFY2(config["options"].toArray().contains(QString(state.payload)),
                             state.payload.constData());
            }
            uniqueIds.insert(id);
            stateTopics.insert(config["state_topic"].toString());
        }
        QCOMPARE(uniqueIds.size(), configs.size());
        // The entities read exactly the topics that a fully known state writes.
        QSet<QString> written;
        for (const MqttMessage &message : published)
            written.insert(message.topic);
        QCOMPARE(stateTopics, written);
    }

    void discoveryExamples_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QJsonObject>("config");
        const QByteArray common = R"("availability_topic": "zra70/hall/availability",
            "device": {"identifiers": ["zra70_hall"], "name": "hall", "model": "ZRA70 series"}})";
        QTest::newRow("power switch")
            << QString("homeassistant/switch/zra70_hall/power/config")
            << json(R"({"name": "Power", "unique_id": "zra70_hall_power", "state_topic":
                 "zra70/hall/power", "command_topic": "zra70/hall/power/set", )" +
                    common);
        QTest::newRow("lamp hours")
            << QString("homeassistant/sensor/zra70_hall/lamp_hours/config")
            << json(R"({"name": "Lamp hours", "unique_id": "zra70_hall_lamp_hours", "state_topic":
                 "zra70/hall/lamp_hours", "device_class": "duration", "unit_of_measurement":
                 "h", "state_class": "total_increasing", )" +
                    common);
        QTest::newRow("a temperature")
            << QString("homeassistant/sensor/zra70_hall/temperature_2/config")
            << json(
                   R"({"name": "Temperature 2", "unique_id": "zra70_hall_temperature_2", "state_topic":
                 "zra70/hall/temperature_2", "device_class": "temperature", "unit_of_measurement":
                 "°C", "state_class": "measurement", )" +
                   common);
    }

    void discoveryExamples()
    {
        QFETCH(QString, topic);
        const Messages configs = discoveryMessages(Hall);
        const auto found = std::find_if(configs.begin(), configs.end(),
                                        [&](const MqttMessage &m) { return m.topic == topic; });
        QVERIFY(found != configs.end());
        QTEST(json(found->payload), "config");
    }

    void deviceIdentifiersAreMadeFromTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::newRow("plain") << QString("hall") << QString("zra70_hall");
        QTest::newRow("letters, digits, - and _") << QString("H-2_b") << QString("zra70_H-2_b");
        QTest::newRow("others made _, with a hash")
            << QStringLiteral("Saal Süd") << QString("zra70_Saal_S_d_72083f19");
        QTest::newRow("kept apart from that one")
            << QString("Saal_S_d") << QString("zra70_Saal_S_d");
    }

    void deviceIdentifiersAreMadeFromTheName()
    {
        QFETCH(QString, name);
        QTEST(ProjectorTopics(name, QStringLiteral("homeassistant")).deviceId(), "id");
    }

    void commandsBecomeCodesOrRefusals_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("powerReply"); // CR0, for the phase
        QTest::addColumn<QString>("outcome");       // the code, or why none is sent
        QTest::newRow("power on") << QString("power") << QByteArray("ON") << QByteArray("80")
                                  << QString("C00");
        QTest::newRow("phase unknown")
            << QString("power") << QByteArray("ON") << QByteArray() << QString("C00");
        QTest::newRow("warming up")
            << QString("power") << QByteArray("OFF") << QByteArray("40") << QString("warming up");
        QTest::newRow("lower case") << QString("power") << QByteArray("on") << QByteArray("80")
                                    << QString("expects ON, OFF");
        QTest::newRow("video") << QString("input") << QByteArray("Video") << QByteArray("00")
                               << QString("C07");
        QTest::newRow("no such input") << QString("input") << QByteArray("HDMI") << QByteArray("00")
                                       << QString("expects PC1, PC2, Video");
        QTest::newRow("blank") << QString("picture_mute") << QByteArray("ON") << QByteArray("00")
                               << QString("C0D");
        QTest::newRow("sound back")
            << QString("sound_mute") << QByteArray("OFF") << QByteArray("00") << QString("C0C");
        QTest::newRow("a reading") << QString("lamp_hours") << QByteArray("0") << QByteArray("00")
                                   << QString("takes no commands");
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
        const auto vocabulary = commandVocabulary();
        for (const MqttEntity &entity : mqttEntities()) {
            for (const MqttCommandRow &row : entity.commands)
                QVERIFY2(std::any_of(vocabulary.begin(), vocabulary.end(),
                                     [&](const CommandButton &b) {
                                         return qstrcmp(b.code, row.code) == 0;
                                     }),
                         row.code);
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
