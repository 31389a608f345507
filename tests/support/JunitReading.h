// A JUnit XML report read as a CI system reads it: checked against the schema in junit.xsd with xmllint, and read
// with Qt's reader, its counts checked against its cases.
#pragma once

#include <QString>
#include <QStringList>

struct JunitReading {
    QString error; // xmllint's or the reader's complaint, or a count that is not its cases'; empty when good
    int cases = 0;
    QStringList failures; // "suite case" for each failure element
    QStringList skipped;  // "suite case" for each skipped element
    QStringList suites;   // the suites' names
};

JunitReading ReadJunit(const QString& path);
