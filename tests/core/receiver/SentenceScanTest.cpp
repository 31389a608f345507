// The checksum-and-commas pass in its two forms, the plain loop and the one sixteen bytes at a time, against each
// other on random bodies of every length a sentence may have, and against a real sentence's checksum and commas; the
// fields split at those commas, read by their places, and nothing read past the last of them.
#include "receiver/SentenceScan.h"
#include "receiver/FieldReader.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <string_view>

using sentencescan::TBodyScan;

namespace {

// A body's data in a copy with exactly its own bytes, so that reading past its end shows under a memory checker.
class TExactCopy {
public:
    explicit TExactCopy(std::string_view text) : Bytes(new char[text.size()]), Size(text.size()) {
        text.copy(Bytes.get(), Size);
    }
    std::string_view View() const { return {Bytes.get(), Size}; }

private:
    std::unique_ptr<char[]> Bytes;
    std::size_t Size;
};

QString Describe(const TBodyScan& scan) {
    QString text = QString::asprintf("xor %02x star %d commas", scan.Xor, scan.Star);
    for (std::size_t word = sentencescan::CommaWords; word-- > 0;)
        text += QString::asprintf(" %016llx", static_cast<unsigned long long>(scan.Commas[word]));
    return text;
}

} // namespace

class SentenceScanTest : public QObject {
    Q_OBJECT

private slots:
    void bothFormsAgree() {
#if !defined(__SSE2__)
        QSKIP("this processor has no SSE2: the plain form is the only one");
#else
        std::mt19937 random(20);
        // Commas dense and sparse, a star now and then, and bytes of every value, which the pass sums as they come.
        const std::string alphabet = ",,,,*GPSV0123456789.";
        // Every length a sentence's data may have, the short ones of real sentences most often.
        for (std::size_t length = 0; length <= sentencescan::MaxBody; ++length)
            for (int round = 0; round < (length <= 128 ? 40 : 4); ++round) {
                std::string text(length, '\0');
                for (char& c : text)
                    c = round % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
                const TExactCopy copy(text);
                const TBodyScan plain = sentencescan::ScanBodyPlain(copy.View());
                const TBodyScan blocks = sentencescan::ScanBodySse2(copy.View());
                if (!(plain == blocks))
                    QFAIL(qPrintable(QStringLiteral("length %1: plain %2, sixteen at a time %3")
                                         .arg(length)
                                         .arg(Describe(plain), Describe(blocks))));
            }
#endif
    }

    void realSentence() {
        const TExactCopy copy("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
        const TBodyScan scan = sentencescan::ScanBody(copy.View());
        QCOMPARE(int{scan.Xor}, 0x47); // as its "*47" says
        QVERIFY(!scan.Star);
        QCOMPARE(sentencescan::FirstBit(scan.Commas), 5);
        QCOMPARE(std::popcount(scan.Commas[0]) + std::popcount(scan.Commas[1]), 14);
        QCOMPARE(sentencescan::ScanBodyPlain(copy.View()), scan);
    }

    // A decoder may ask for a place the sentence does not reach: it is an empty field, not the bytes after it.
    void placesPastTheLastFieldAreEmpty() {
        const TExactCopy copy("GPHDT,274.07,T");
        sentencefields::TFields fields;
        QVERIFY(sentencefields::SplitFields(copy.View(), sentencescan::ScanBody(copy.View()), fields));
        sentencefields::TFieldReader reader(fields);
        QCOMPARE(reader.Count(), 3);
        QCOMPARE(reader.Text(0), std::string_view("GPHDT"));
        QCOMPARE(reader.Decimal(1), 274.07);
        QCOMPARE(reader.Letter(2), 'T');
        QCOMPARE(reader.Rest(1), std::string_view("274.07,T"));
        for (const int past : {-1, 3, 4, 40, 1000}) {
            QVERIFY(reader.Text(past).empty() && reader.Rest(past).empty());
            QCOMPARE(reader.Letter(past), '\0');
            QCOMPARE(reader.Integer(past), sentencefields::TFieldReader::NoNumber);
            QVERIFY(std::isnan(reader.Decimal(past)) && !reader.Time(past));
        }
        QVERIFY(!reader.Broken);
    }

    // More fields than any known sentence lays out break it, however many commas follow.
    void tooManyFields() {
        for (const int commas : {sentencefields::MaxFields - 1, sentencefields::MaxFields, 100}) {
            const TExactCopy copy("GPGSV" + std::string(static_cast<std::size_t>(commas), ','));
            sentencefields::TFields fields;
            QCOMPARE(sentencefields::SplitFields(copy.View(), sentencescan::ScanBody(copy.View()), fields),
                     commas < sentencefields::MaxFields);
        }
    }
};

QTEST_APPLESS_MAIN(SentenceScanTest)
#include "SentenceScanTest.moc"
