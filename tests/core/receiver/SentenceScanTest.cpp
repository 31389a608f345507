// The checksum-and-commas pass in its two forms, the plain loop and the one sixteen bytes at a time, against each
// other on random bodies of every length, and the plain one against a real sentence's checksum and fields.
#include "receiver/SentenceScan.h"

#include <QTest>

#include <bit>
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
    return QString::asprintf("xor %02x star %d commas %016llx %016llx", scan.Xor, scan.Star,
                             static_cast<unsigned long long>(scan.Commas[1]),
                             static_cast<unsigned long long>(scan.Commas[0]));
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
        for (std::size_t length = 0; length <= 128; ++length)
            for (int round = 0; round < 40; ++round) {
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
};

QTEST_APPLESS_MAIN(SentenceScanTest)
#include "SentenceScanTest.moc"
