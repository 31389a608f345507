#include "JunitReading.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace {

// xmllint's complaint, empty when the file is valid; the schema is what CI systems take.
QString SchemaError(const QString& path) {
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) return QStringLiteral("xmllint is not installed (Debian package libxml2-utils)");
    QProcess check;
    check.start(xmllint, {"--noout", "--schema", QStringLiteral(JUNIT_SCHEMA), path});
    if (!check.waitForFinished(30000)) return QStringLiteral("xmllint did not finish");
    return check.exitCode() == 0 ? QString() : QString::fromLocal8Bit(check.readAllStandardError());
}

} // namespace

JunitReading ReadJunit(const QString& path) {
    JunitReading reading;
    if ((reading.error = SchemaError(path)) != QString()) return reading;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("unreadable"), 0, {}, {}, {}};
    QXmlStreamReader xml(&file);
    QString suite, testCase;
    // The counts each suite and the whole file claim, less those found.
    qlonglong owed[3] = {}, suiteOwed[3] = {};
    const auto claim = [&](qlonglong* counts) {
        const QXmlStreamAttributes attributes = xml.attributes();
        counts[0] += attributes.value("tests").toLongLong();
        counts[1] += attributes.value("failures").toLongLong();
        counts[2] += attributes.value("skipped").toLongLong();
    };
    const auto settle = [&](qlonglong* counts, const QString& what) {
        if (reading.error.isEmpty() && (counts[0] || counts[1] || counts[2]))
            reading.error = what + QStringLiteral(": its counts are not its cases'");
    };
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"testsuite") settle(suiteOwed, suite);
        if (token != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"testsuites") claim(owed);
        if (xml.name() == u"testsuite") {
            suite = xml.attributes().value("name").toString();
            reading.suites << suite;
            claim(suiteOwed);
        }
        const auto found = [&](int kind) { --owed[kind], --suiteOwed[kind]; };
        if (xml.name() == u"testcase") testCase = xml.attributes().value("name").toString(), ++reading.cases, found(0);
        if (xml.name() == u"failure") reading.failures << suite + ' ' + testCase, found(1);
        if (xml.name() == u"skipped") reading.skipped << suite + ' ' + testCase, found(2);
    }
    if (xml.hasError()) reading.error = xml.errorString();
    settle(owed, QStringLiteral("testsuites"));
    return reading;
}
