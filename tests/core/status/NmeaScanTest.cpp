// The decoder's block-wise searches and number fast paths against byte-by-byte readings of the same text,
// on random texts made of the characters that matter, at every start and every end.
#include "status/NmeaScan.h"

#include <charconv>
#include <memory>
#include <QTest>
#include <random>
#include <string>

namespace {

const char* NaiveFieldEnd(const char* from, const char* end) {
    while (from < end && *from != ',' && *from != '*' && *from != '$')
        ++from;
    return from;
}

int NaiveCommas(const char* from, const char* end) {
    int commas = 0;
    for (; from < end && *from != '\r' && *from != '\n' && *from != '$'; ++from)
        commas += *from == ',';
    return commas;
}

const char* NaiveDollar(const char* from, const char* end) {
    for (; from < end; ++from)
        if (*from == '$') return from;
    return nullptr;
}

// Texts from 0 to 300 characters, with stops sparse or dense.
std::vector<std::string> RandomTexts() {
    std::mt19937 random(20261215);
    const std::string alphabet = ",*$\r\na1";
    std::vector<std::string> texts;
    for (int length = 0; length <= 300; length += 1 + length / 20) {
        for (const int spread : {2, 20, 200}) {
            std::string text(std::size_t(length), 'x');
            for (char& c : text)
                if (random() % spread == 0) c = alphabet[random() % alphabet.size()];
            texts.push_back(text);
        }
    }
    return texts;
}

} // namespace

class NmeaScanTest : public QObject {
    Q_OBJECT

private slots:
    void searchesMatchByteReading() {
        for (const std::string& text : RandomTexts()) {
            // A copy with exactly its own bytes, so reading past the end shows under a memory checker.
            const std::unique_ptr<char[]> owned(new char[text.size() + 1]);
            text.copy(owned.get(), text.size());
            const char* begin = owned.get();
            const char* end = begin + text.size();
            // Places as offsets: QCOMPARE would take two char pointers for texts.
            const auto place = [begin](const char* at) { return at ? at - begin : -1; };
            for (const char* from = begin; from <= end; ++from) {
                QCOMPARE(place(nmeascan::FindFieldEnd(from, end)), place(NaiveFieldEnd(from, end)));
                QCOMPARE(nmeascan::CountCommasToLineEnd(from, end), NaiveCommas(from, end));
                if (from < end) QCOMPARE(place(nmeascan::FindDollar(from, end)), place(NaiveDollar(from, end)));
            }
        }
    }

    // The window finder is asked for field after field, from any start, as the decoder asks it.
    void fieldWindowMatchesByteReading() {
        for (const std::string& text : RandomTexts()) {
            const char* begin = text.data();
            const char* end = begin + text.size();
            for (const char* start = begin; start < end; start += 7) {
                nmeascan::FieldEndFinder finder(begin, end);
                for (const char* at = start; at < end; ++at) {
                    const char* found = finder.Find(at);
                    QCOMPARE(found - begin, NaiveFieldEnd(at, end) - begin);
                    at = found;
                }
            }
        }
    }

    void plainNumbersAgreeWithFullReading_data() {
        QTest::addColumn<QByteArray>("field");
        for (const char* field : {"0", "07", "123", "999999999", "1234567890", "", "1a", "-1", "0x1", " 1"})
            QTest::newRow(field) << QByteArray(field);
        for (const char* field : {"4807.038", "0.1", ".5", "5.", "123456789.012345", "999999999999999",
                                  "1234567890.123456", "0.12345678901234567", ".", "1.2.3", "00000000000000001.5"})
            QTest::newRow(field) << QByteArray(field);
    }

    void plainNumbersAgreeWithFullReading() {
        QFETCH(QByteArray, field);
        const std::string_view view(field.constData(), std::size_t(field.size()));
        if (const auto plain = nmeascan::PlainDigits(view)) {
            std::int32_t expected = -1;
            std::from_chars(view.data(), view.data() + view.size(), expected);
            QCOMPARE(*plain, expected);
        }
        if (const auto plain = nmeascan::PlainDecimal(view)) {
            double expected = 0;
            std::from_chars(view.data(), view.data() + view.size(), expected);
            QCOMPARE(QString::asprintf("%a", *plain), QString::asprintf("%a", expected));
        }
    }

    // Plain decimals of up to 15 digits with the point anywhere come out correctly rounded.
    void plainDecimalsAreCorrectlyRounded() {
        std::mt19937_64 random(15);
        for (int i = 0; i < 20000; ++i) {
            std::string field = std::to_string(random() % 1'000'000'000'000'000ULL);
            field.insert(random() % (field.size() + 1), 1, '.');
            double expected = 0;
            std::from_chars(field.data(), field.data() + field.size(), expected);
            const auto plain = nmeascan::PlainDecimal(field);
            QVERIFY2(plain && *plain == expected, field.c_str());
        }
    }
};

QTEST_APPLESS_MAIN(NmeaScanTest)
#include "NmeaScanTest.moc"
