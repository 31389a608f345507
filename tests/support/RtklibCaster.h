// rtklib's NTRIP caster (str2str) on 127.0.0.1, fed by the test, for the tests of the NTRIP client, the corrections
// link and the checker; and the RTCM 3 frames as Qt's bytes.
#pragma once

#include "RtcmFrames.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace ntriptest {

inline quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

inline QByteArray Bytes(const rtcmframes::TBytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// A second of a network base's corrections, as one piece of bytes.
inline QByteArray BaseSecondBytes(std::uint8_t filler) {
    QByteArray bytes;
    for (const rtcmframes::TBytes& frame : rtcmframes::BaseSecond(filler))
        bytes += Bytes(frame);
    return bytes;
}

// rtklib's caster: str2str reads what the test feeds it on a TCP port and serves it as mountpoint (an NTRIP 1
// caster), with user and password when given; what the caster's clients send (their GGA) comes back to the feeder.
class TRtklibCaster {
public:
    static constexpr const char* Mountpoint = "MP";
    // The sourcetable entry of the mountpoint: a base near Frankfurt that wants the receiver's GGA.
    static constexpr const char* Entry =
        "Frankfurt;RTCM 3.3;1005(10),1074(1),1084(1),1094(1),1124(1),1230(10);2;GPS+GLO+GAL+BDS;TEST;DEU;50.09;8.66;"
        "1;0;gpstest;none;B;N;9600;";

    TRtklibCaster(const QString& user = QString(), const QString& password = QString())
        : user_(user), password_(password), inPort_(FreePort()), port_(FreePort()) {}
    ~TRtklibCaster() { Stop(); }

    quint16 Port() const { return port_; }

    // Starts str2str and connects the feeder; false, with the reason in Error, when it does not come up.
    bool Start() {
        const QString str2str = QStandardPaths::findExecutable("str2str");
        if (str2str.isEmpty()) {
            Error = "str2str (Debian's rtklib) is missing: tools/install-deps installs it";
            return false;
        }
        const QString credentials = user_.isEmpty() && password_.isEmpty() ? "" : user_ + ':' + password_ + '@';
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(str2str,
                       {"-in", QString("tcpsvr://:%1").arg(inPort_), "-out",
                        QString("ntripc://%1:%2/%3:%4").arg(credentials).arg(port_).arg(Mountpoint, Entry), "-b", "1"});
        if (!process_.waitForStarted()) {
            Error = "str2str does not start: " + process_.errorString();
            return false;
        }
        for (int tries = 0; tries < 100 && feeder_.state() != QAbstractSocket::ConnectedState; ++tries) {
            feeder_.connectToHost(QHostAddress::LocalHost, inPort_);
            if (!feeder_.waitForConnected(100)) {
                feeder_.abort();
                QTest::qWait(50);
            }
        }
        if (feeder_.state() != QAbstractSocket::ConnectedState) {
            Error = "str2str does not listen on its input port";
            return false;
        }
        return WaitForCaster();
    }

    void Stop() {
        feeder_.abort();
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Feeds str2str, which passes the bytes on to the clients of its mountpoint.
    void Feed(const QByteArray& bytes) {
        feeder_.write(bytes);
        feeder_.flush();
    }
    // What the caster's clients have sent back so far.
    QByteArray Returned() {
        returned_ += feeder_.readAll();
        return returned_;
    }

    QString Error;

private:
    bool WaitForCaster() {
        for (int tries = 0; tries < 100; ++tries) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port_);
            if (probe.waitForConnected(100)) return true;
            QTest::qWait(50);
        }
        Error = "str2str's caster does not listen";
        return false;
    }

    QString user_, password_;
    quint16 inPort_, port_;
    QProcess process_;
    QTcpSocket feeder_;
    QByteArray returned_;
};

// rtklib's caster with a base behind it, sending a second of corrections and a corrupt frame every second from
// Start on, its user and password as given.
class TRtklibBase {
public:
    TRtklibBase(const QString& user, const QString& password)
        : Caster(user, password), user_(user), password_(password) {
        QObject::connect(&feed_, &QTimer::timeout, [this] {
            rtcmframes::TBytes corrupt = rtcmframes::Message(1077, 100);
            corrupt[40] ^= 0x01;
            Caster.Feed(BaseSecondBytes(++second_) + Bytes(corrupt));
        });
    }
    bool Start() {
        if (!Caster.Start()) return false;
        feed_.start(1000);
        return true;
    }
    // The mountpoint's name with a password (the base's own by default), and as windows and reports show it.
    QString Url(const QString& password = {}, const QString& mountpoint = TRtklibCaster::Mountpoint) const {
        return QString("ntrip://%1:%2@127.0.0.1:%3/%4")
            .arg(user_, password.isEmpty() ? password_ : password)
            .arg(Caster.Port())
            .arg(mountpoint);
    }
    QString Shown(const QString& mountpoint = TRtklibCaster::Mountpoint) const {
        return QString("ntrip://%1@127.0.0.1:%2/%3").arg(user_).arg(Caster.Port()).arg(mountpoint);
    }

    TRtklibCaster Caster;

private:
    QString user_, password_;
    QTimer feed_;
    std::uint8_t second_ = 0;
};

} // namespace ntriptest
