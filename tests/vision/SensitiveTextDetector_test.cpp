#include "vision/SensitiveTextDetector.h"

#include "vision/ConfusedCharacters.h"

#include "fakes/FakeTextRecognizer.h"
#include "screens/RealShots.h"
#include "support/LogCapture.h"
#include "support/Wait.h"

#include <QPainter>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A recognised line whose characters share `box` evenly; blanks get no box.
RecognizedLine lineOf(const QString& text, QRectF box = QRectF(0.1, 0.2, 0.5, 0.02))
{
    RecognizedLine line { text, box, {} };
    const qreal step = box.width() / std::max<qsizetype>(1, text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        line.charBoxes.append(text[i] == u' ' ? QRectF() : QRectF(box.x() + i * step, box.y(), step, box.height()));
    return line;
}

QList<std::pair<RedactionKind, QString>> matchesIn(const QString& text)
{
    QList<std::pair<RedactionKind, QString>> out;
    for (const SensitiveMatch& m : findSensitiveMatches(text))
        out.append({ m.kind, text.mid(m.start, m.length) });
    return out;
}

using Matches = QList<std::pair<RedactionKind, QString>>;

} // namespace

TEST(SensitiveTextPatterns, FindEachKindAsTheSystemDoes)
{
    // Case-insensitive e-mail, in capitals and in lower case.
    EXPECT_EQ(matchesIn("JOHN.APPLESEED@EXAMPLE.COM"), (Matches { { RedactionKind::email, "JOHN.APPLESEED@EXAMPLE.COM" } }));
    EXPECT_EQ(matchesIn("mail john.appleseed@example.com now"),
        (Matches { { RedactionKind::email, "john.appleseed@example.com" } }));
    // The phone pattern is anchored: alone on its line it matches, inside a sentence it does not.
    EXPECT_EQ(matchesIn("(555) 123-4567"), (Matches { { RedactionKind::phone, "(555) 123-4567" } }));
    EXPECT_TRUE(matchesIn("Call me at (555) 123-4567 today").isEmpty());
    // No octet check.
    EXPECT_EQ(matchesIn("999.999.999.999"), (Matches { { RedactionKind::ip, "999.999.999.999" } }));
    // Commas count as digits; one blank may follow the sign.
    EXPECT_EQ(matchesIn(u"\u20AC1234,56"_qs), (Matches { { RedactionKind::money, u"\u20AC1234,56"_qs } }));
    EXPECT_EQ(matchesIn("$ 1,234.56"), (Matches { { RedactionKind::money, "$ 1,234.56" } }));
    EXPECT_EQ(matchesIn(u"\u00A3250 due"_qs), (Matches { { RedactionKind::money, u"\u00A3250"_qs } }));
    // Any run of 32 letters and digits is a key; the named key forms need fewer.
    EXPECT_EQ(matchesIn("a1b2c3d4e5f6g7h8i9j0k1l2m3n4o5p6"),
        (Matches { { RedactionKind::apiKey, "a1b2c3d4e5f6g7h8i9j0k1l2m3n4o5p6" } }));
    EXPECT_EQ(matchesIn("key=sk-abcdefghij0123456789"), (Matches { { RedactionKind::apiKey, "sk-abcdefghij0123456789" } }));
    EXPECT_EQ(matchesIn("AKIAIOSFODNN7EXAMPLE"), (Matches { { RedactionKind::apiKey, "AKIAIOSFODNN7EXAMPLE" } }));
    EXPECT_TRUE(matchesIn("sk-test a1b2c3d4e5f6g7h8i9j0k1l2m3n4o5p").isEmpty()); // short key, 31-character run
    // Four groups of four digits are one card, and nothing else.
    EXPECT_EQ(matchesIn("4111 1111 1111 1111"), (Matches { { RedactionKind::card, "4111 1111 1111 1111" } }));
    EXPECT_TRUE(matchesIn("Order #48213 on 2024-03-15, 45.6%").isEmpty());
}

TEST(SensitiveTextPatterns, OneLineMayHoldSeveralKindsInDeclarationOrder)
{
    EXPECT_EQ(matchesIn("10.0.0.1 jane@acme.io 10.0.0.2 bob@acme.io $5"),
        (Matches { { RedactionKind::email, "jane@acme.io" }, { RedactionKind::email, "bob@acme.io" },
            { RedactionKind::ip, "10.0.0.1" }, { RedactionKind::ip, "10.0.0.2" }, { RedactionKind::money, "$5" } }));
    // Offsets are UTF-16 units: text before the match outside the basic plane shifts it by two.
    const QString text = u"\U0001F600 a@b.co"_qs;
    const QList<SensitiveMatch> m = findSensitiveMatches(text);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].start, 3);
    EXPECT_EQ(m[0].length, 6);
}

TEST(DetectSensitiveText, BoxIsTheMatchedCharactersGrownAndNotClamped)
{
    // "ip 1.2.3.4": ten units over x 0..0.5, so 0.05 each; the address is units 3..9.
    const DetectionResult result = detectSensitiveText({ lineOf("ip 1.2.3.4", QRectF(0.0, 0.0, 0.5, 0.02)) });
    ASSERT_EQ(result.size(), 1u);
    const QList<QRectF>& ips = result.at(RedactionKind::ip);
    ASSERT_EQ(ips.size(), 1);
    EXPECT_NEAR(ips[0].left(), 0.15 - 0.004, 1e-9);
    EXPECT_NEAR(ips[0].right(), 0.5 + 0.004, 1e-9);
    EXPECT_NEAR(ips[0].top(), -0.006, 1e-9); // at the edge it grows past 0
    EXPECT_NEAR(ips[0].bottom(), 0.02 + 0.4 * 0.02, 1e-9); // a descender's depth below
}

TEST(DetectSensitiveText, TheLineBoxStandsInWhenCharactersHaveNone)
{
    RecognizedLine line { "10.1.1.1", QRectF(0.5, 0.5, 0.2, 0.1), {} };
    const DetectionResult result = detectSensitiveText({ line });
    ASSERT_EQ(result.at(RedactionKind::ip).size(), 1);
    EXPECT_EQ(result.at(RedactionKind::ip)[0], QRectF(0.5, 0.5, 0.2, 0.1).adjusted(-0.004, -0.015, 0.004, 0.04));
}

TEST(DetectSensitiveText, ListsFollowTheLinesAndKindsWithoutMatchesAreAbsent)
{
    EXPECT_TRUE(detectSensitiveText({}).empty());
    EXPECT_TRUE(detectSensitiveText({ lineOf("nothing to see here") }).empty());
    const DetectionResult result = detectSensitiveText({ lineOf("a@b.co", QRectF(0, 0.1, 0.1, 0.01)),
        lineOf("x", QRectF(0, 0.2, 0.1, 0.01)), lineOf("c@d.co", QRectF(0, 0.3, 0.1, 0.01)) });
    ASSERT_EQ(result.size(), 1u);
    ASSERT_EQ(result.at(RedactionKind::email).size(), 2);
    EXPECT_LT(result.at(RedactionKind::email)[0].top(), result.at(RedactionKind::email)[1].top());
}

TEST(DetectSensitiveText, SharedPatternsServeDetectionsOnManyThreads)
{
    const QList<RecognizedLine> lines { lineOf("jane@acme.io paid $12.50 from 10.0.0.7"), lineOf("(555) 123-4567"),
        lineOf("4111 1111 1111 1111"), lineOf("token a1b2c3d4e5f6g7h8i9j0k1l2m3n4o5p6q7") };
    const DetectionResult expected = detectSensitiveText(lines);
    QList<QFuture<bool>> runs;
    for (int t = 0; t < 8; ++t) {
        runs.append(QtConcurrent::run([&] {
            for (int i = 0; i < 200; ++i)
                if (detectSensitiveText(lines) != expected)
                    return false;
            return true;
        }));
    }
    for (auto& run : runs)
        EXPECT_TRUE(run.result());
}

TEST(RunSensitiveTextDetection, CompletesOnceOnTheMainThreadWithoutBlockingIt)
{
    FakeTextRecognizer recognizer;
    recognizer.answerWith({ lineOf("mail jane@acme.io") });
    recognizer.hold = true;
    QObject receiver;
    int calls = 0;
    DetectionResult got;
    QThread* thread = nullptr;
    runSensitiveTextDetection(QImage(40, 30, QImage::Format_RGB32), &receiver, [&](DetectionOutcome r) {
        ++calls;
        EXPECT_FALSE(r.didFail());
        got = std::move(r.found);
        thread = QThread::currentThread();
    }, recognizer);
    // The recognition is still held: the call has returned and nothing was delivered.
    EXPECT_EQ(calls, 0);
    recognizer.gate.release();
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
    spin(50);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(got[RedactionKind::email].size(), 1);
    EXPECT_EQ(recognizer.lastSize, QSize(40, 30));
}

// A recognition that fails or throws is a failure with its reason, never an empty result (which
// would pass every secret through as "nothing found"); the same reason is logged once, not once a
// shot. A null image, with nothing to show, completes empty.
TEST(RunSensitiveTextDetection, FailuresCompleteAsFailuresLoggedOnce)
{
    FakeTextRecognizer recognizer;
    recognizer.failWith("engine missing for the detector");
    LogCapture log;
    QObject receiver;
    int calls = 0;
    DetectionOutcome got;
    const auto completion = [&](DetectionOutcome r) {
        ++calls;
        got = std::move(r);
    };
    runSensitiveTextDetection(QImage(10, 10, QImage::Format_RGB32), &receiver, completion, recognizer);
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    ASSERT_TRUE(got.didFail());
    EXPECT_EQ(got.why, "engine missing for the detector");
    EXPECT_TRUE(got.found.empty());
    runSensitiveTextDetection(QImage(10, 10, QImage::Format_RGB32), &receiver, completion, recognizer);
    ASSERT_TRUE(waitUntil([&] { return calls == 2; }));
    EXPECT_TRUE(got.didFail());
    EXPECT_EQ(log.count("Lumaforge: text recognition failed: engine missing for the detector"), 1);

    // An engine that throws fails the same way, with what it threw.
    recognizer.throwWith("the engine threw up");
    runSensitiveTextDetection(QImage(10, 10, QImage::Format_RGB32), &receiver, completion, recognizer);
    ASSERT_TRUE(waitUntil([&] { return calls == 3; }));
    ASSERT_TRUE(got.didFail());
    EXPECT_EQ(got.why, "the engine threw up");
    EXPECT_EQ(log.count("text recognition failed: the engine threw up"), 1);

    // After a recognition that ran, the old reason is news again.
    recognizer.throwWith({});
    recognizer.answerWith({});
    runSensitiveTextDetection(QImage(10, 10, QImage::Format_RGB32), &receiver, completion, recognizer);
    ASSERT_TRUE(waitUntil([&] { return calls == 4; }));
    EXPECT_FALSE(got.didFail());
    recognizer.failWith("engine missing for the detector");
    runSensitiveTextDetection(QImage(10, 10, QImage::Format_RGB32), &receiver, completion, recognizer);
    ASSERT_TRUE(waitUntil([&] { return calls == 5; }));
    EXPECT_EQ(log.count("text recognition failed: engine missing for the detector"), 2);

    got = DetectionOutcome::failure("stale");
    runSensitiveTextDetection(QImage(), &receiver, completion, recognizer);
    ASSERT_TRUE(waitUntil([&] { return calls == 6; }));
    EXPECT_FALSE(got.didFail());
    EXPECT_TRUE(got.found.empty());
    EXPECT_EQ(log.count("text recognition skipped"), 1);
    EXPECT_EQ(recognizer.calls, 5); // the null image never reached the recogniser
    spin(30);
    EXPECT_EQ(calls, 6);
}

TEST(RunSensitiveTextDetection, IsDroppedWhenTheReceiverIsGone)
{
    FakeTextRecognizer recognizer;
    recognizer.answerWith({ lineOf("a@b.co") });
    recognizer.hold = true;
    auto receiver = std::make_unique<QObject>();
    int calls = 0;
    runSensitiveTextDetection(QImage(8, 8, QImage::Format_RGB32), receiver.get(), [&](DetectionOutcome) { ++calls; },
        recognizer);
    receiver.reset();
    recognizer.gate.release();
    ASSERT_TRUE(waitUntil([&] { return recognizer.calls == 1; }));
    spin(100);
    EXPECT_EQ(calls, 0);
}

// A misread character can cut a match short; the box still covers the rest of its token, and
// the same item read twice (a doubtful line read again) is one box, not two.
TEST(DetectSensitiveText, BoxCoversTheWholeTokenAndAnItemReadTwiceCountsOnce)
{
    // "card=4111-1111-1111-11110": 17 digits, so the pattern takes 13 of them; 25 units of 0.02.
    const DetectionResult cut = detectSensitiveText({ lineOf("card=4111-1111-1111-11110", QRectF(0.0, 0.1, 0.5, 0.02)) });
    ASSERT_EQ(cut.count(RedactionKind::card), 1u);
    EXPECT_NEAR(cut.at(RedactionKind::card)[0].left(), 0.1 - 0.004, 1e-9); // after "card=", not over it
    EXPECT_NEAR(cut.at(RedactionKind::card)[0].right(), 0.5 + 0.004, 1e-9); // to the last digit

    const RecognizedLine first = lineOf("Server 10.1.2.3", QRectF(0.1, 0.4, 0.3, 0.02));
    const DetectionResult twice = detectSensitiveText({ first, lineOf("Server 10.1.2.3", QRectF(0.1, 0.4, 0.3, 0.02)) });
    EXPECT_EQ(twice.at(RedactionKind::ip).size(), 1);
    // The second reading reaches further ("...qr stuvw" split by a misread blank, then whole): the
    // one box covers both, so the key's tail is not left readable.
    const DetectionResult further = detectSensitiveText({ lineOf("key sk-abcdefghijklmnopqr stuvw", QRectF(0.1, 0.6, 0.3, 0.02)),
        lineOf("key sk-abcdefghijklmnopqrstuvw", QRectF(0.1, 0.6, 0.3, 0.02)) });
    ASSERT_EQ(further.at(RedactionKind::apiKey).size(), 1);
    EXPECT_NEAR(further.at(RedactionKind::apiKey)[0].right(), 0.4 + 0.004, 1e-9);
    EXPECT_NEAR(further.at(RedactionKind::apiKey)[0].left(), 0.1 + 0.3 * 4 / 31 - 0.004, 0.002);
    // Two different items on one line stay two; so do two in the rows of a tight table, whose boxes
    // grown below their baseline reach well over each other (the panel counts both). The first row
    // was read a little taller than its glyphs, as a row beside an avatar is.
    const DetectionResult two = detectSensitiveText({ lineOf("10.1.2.3 and 10.4.5.6", QRectF(0.1, 0.5, 0.4, 0.02)) });
    EXPECT_EQ(two.at(RedactionKind::ip).size(), 2);
    const DetectionResult rows = detectSensitiveText({ lineOf("+61 712 640 0253", QRectF(0.5, 0.300, 0.06, 0.020)),
        lineOf("+1.295.793.5952", QRectF(0.5, 0.317, 0.055, 0.015)) });
    EXPECT_EQ(rows.at(RedactionKind::phone).size(), 2);
}

// A dashboard card: a big figure with its change in small print just under it. The big box, grown
// below its baseline, reaches over the small amount; still they are two items, and the small one's
// box stays its own height rather than spanning the card down from the figure.
TEST(DetectSensitiveText, SmallPrintUnderABigFigureIsAnItemOfItsOwn)
{
    const RecognizedLine figure = lineOf("$29.49", QRectF(0.26, 0.04, 0.07, 0.055));
    const RecognizedLine change = lineOf(QStringLiteral(u"+\u00A34,577.93 vs last month"), QRectF(0.26, 0.1, 0.11, 0.019));
    const DetectionResult result = detectSensitiveText({ figure, change });
    ASSERT_EQ(result.count(RedactionKind::money), 1u);
    const QList<QRectF>& boxes = result.at(RedactionKind::money);
    ASSERT_EQ(boxes.size(), 2);
    const QRectF small = boxes[0].top() > boxes[1].top() ? boxes[0] : boxes[1];
    EXPECT_GT(small.top(), 0.09);
    EXPECT_LT(small.height(), 3 * change.box.height());
}

// What a box leaves out stays readable: a misread bracket glued inside a key does not end the
// token, a call's name before it is not swallowed, and a tall line's box reaches the tail of a
// comma hanging below its digits.
TEST(DetectSensitiveText, BoxReachesPastMisreadBracketsAndBelowTheBaseline)
{
    // 40 units of 0.01 from x 0.1: the key is units 4..39, of which the pattern takes 4..35.
    const QString glued = "key ghp_ox6gm3X2Zr2UrQVWkiPdhUnDTEoP]jBY";
    const DetectionResult key = detectSensitiveText({ lineOf(glued, QRectF(0.1, 0.1, 0.4, 0.02)) });
    ASSERT_EQ(key.at(RedactionKind::apiKey).size(), 1);
    EXPECT_NEAR(key.at(RedactionKind::apiKey)[0].right(), 0.5 + 0.004, 1e-9);
    const QString call = "f(ghp_ox6gm3X2Zr2UrQVWkiPdhUnDTEoPjjBY);";
    const DetectionResult inCall = detectSensitiveText({ lineOf(call, QRectF(0.1, 0.1, 0.4, 0.02)) });
    ASSERT_EQ(inCall.at(RedactionKind::apiKey).size(), 1);
    // The brackets glued to it are covered, the call's name is not.
    EXPECT_NEAR(inCall.at(RedactionKind::apiKey)[0].left(), 0.11 - 0.004, 1e-9);
    EXPECT_NEAR(inCall.at(RedactionKind::apiKey)[0].right(), 0.49 + 0.004, 1e-9);

    // The engine may give the last glyph's place to a quote glued after it: the quote is covered
    // too (20 units of 0.01 from x 0.1; the key is units 1..18).
    const DetectionResult quoted = detectSensitiveText({ lineOf("'sk-yUGenYAApJgrjdCQ'", QRectF(0.1, 0.2, 0.21, 0.02)) });
    ASSERT_EQ(quoted.at(RedactionKind::apiKey).size(), 1);
    EXPECT_NEAR(quoted.at(RedactionKind::apiKey)[0].left(), 0.1 - 0.004, 1e-9);
    EXPECT_NEAR(quoted.at(RedactionKind::apiKey)[0].right(), 0.31 + 0.004, 1e-9);

    // A digit of an address's user name read as a semicolon: the name before it is covered, the
    // field's label before the colon is not (30 units of 0.01 from x 0.1; the name is units 10..29).
    const DetectionResult user = detectSensitiveText({ lineOf("Questions:mokafor;7@harbor.dev", QRectF(0.1, 0.3, 0.3, 0.02)) });
    ASSERT_EQ(user.at(RedactionKind::email).size(), 1);
    EXPECT_NEAR(user.at(RedactionKind::email)[0].left(), 0.2 - 0.004, 1e-9);
    const DetectionResult listed = detectSensitiveText({ lineOf("cc: a@b.io; c7@harbor.dev", QRectF(0.1, 0.3, 0.25, 0.02)) });
    ASSERT_EQ(listed.at(RedactionKind::email).size(), 2);
    // A table's bar after an address ends it: the next field (a phone number here, not alone in its
    // cell) is not covered (41 units of 0.01 from x 0.1; the address ends at unit 25).
    const DetectionResult row = detectSensitiveText({ lineOf("olivialomar@gringotts.org|+1.686.572.9531", QRectF(0.1, 0.3, 0.41, 0.02)) });
    ASSERT_EQ(row.at(RedactionKind::email).size(), 1);
    EXPECT_NEAR(row.at(RedactionKind::email)[0].right(), 0.35 + 0.004, 1e-9);

    // A full stop after a code box whose border the engine boxed with it: the amount's box covers
    // the stop but is as tall as the amount (12 units of 0.01 from x 0.1; the stop spans y 0.28-0.34).
    RecognizedLine stop = lineOf(QStringLiteral(u"not \u20AC618.08."), QRectF(0.1, 0.3, 0.12, 0.02));
    stop.charBoxes.last() = QRectF(0.21, 0.28, 0.01, 0.06);
    const DetectionResult stopped = detectSensitiveText({ stop });
    ASSERT_EQ(stopped.at(RedactionKind::money).size(), 1);
    EXPECT_NEAR(stopped.at(RedactionKind::money)[0].right(), 0.22 + 0.004, 1e-9);
    EXPECT_NEAR(stopped.at(RedactionKind::money)[0].top(), 0.3 - 0.006, 1e-9);
    EXPECT_NEAR(stopped.at(RedactionKind::money)[0].bottom(), 0.32 + 0.008, 1e-9);

    const DetectionResult tall = detectSensitiveText({ lineOf("€5642,62", QRectF(0.3, 0.4, 0.2, 0.1)) });
    ASSERT_EQ(tall.at(RedactionKind::money).size(), 1);
    EXPECT_NEAR(tall.at(RedactionKind::money)[0].top(), 0.4 - 0.015, 1e-9);
    EXPECT_NEAR(tall.at(RedactionKind::money)[0].bottom(), 0.5 + 0.04, 1e-9);
}

// The stars of a masked key read as digits in ones and twos are no card number; real numbers
// beside them still count. (Masked addresses have tests of their own.)
TEST(DetectSensitiveText, StarsReadAsDigitsAreNoCardNumber)
{
    EXPECT_TRUE(detectSensitiveText({ lineOf("access_key 4+ 44 44 44 44 44 4 4 4 GL9H") }).empty());
    const DetectionResult real = detectSensitiveText({ lineOf("card 4111 1111 1111 1111", QRectF(0.1, 0.3, 0.5, 0.02)),
        lineOf("card=4111111111111111", QRectF(0.1, 0.4, 0.5, 0.02)) });
    ASSERT_EQ(real.count(RedactionKind::card), 1u);
    EXPECT_EQ(real.at(RedactionKind::card).size(), 2);
}

// A table rule the line finder left in a row is read as a bar standing between blanks: each cell
// is a line of its own, so a phone number alone in its cell is found and its box stays in the cell.
// Dotted numbers after a plus sign are a phone's, never an address.
TEST(DetectSensitiveText, BarsAndStrayMarksPartCellsAndAPlusMakesNoAddress)
{
    // 46 units of 0.01 from x 0.1; the phone is units 0..15.
    const QString row = "+61 738 319 9880 | 5029852902604764 | $5,854.83";
    const DetectionResult cells = detectSensitiveText({ lineOf(row, QRectF(0.1, 0.1, 0.47, 0.02)) });
    ASSERT_EQ(cells.count(RedactionKind::phone), 1u);
    EXPECT_NEAR(cells.at(RedactionKind::phone)[0].right(), 0.26 + 0.004, 1e-9);
    EXPECT_EQ(cells.at(RedactionKind::card).size(), 1);
    EXPECT_EQ(cells.at(RedactionKind::money).size(), 1);
    // A bar inside a token, or a pipe between commands, parts nothing that is one item.
    EXPECT_TRUE(detectSensitiveText({ lineOf("(763) 036|4650") }).empty());
    EXPECT_EQ(detectSensitiveText({ lineOf("echo 10.0.0.1 | nc host") }).at(RedactionKind::ip).size(), 1);

    EXPECT_TRUE(detectSensitiveText({ lineOf("call +1.555.010.1'700 now") }).empty());

    // A bubble's rim read as a mark beside a phone number alone in it is no word of a sentence;
    // the bar covers the number, not the rim.
    for (const QString& bubble : { QStringLiteral("- 535.044.8975"), QStringLiteral("\\ 535.044.8975 ~"), QStringLiteral("535.044.8975 ,") }) {
        const DetectionResult found = detectSensitiveText({ lineOf(bubble, QRectF(0.1, 0.1, 0.01 * bubble.size(), 0.02)) });
        ASSERT_EQ(found.count(RedactionKind::phone), 1u) << bubble.toStdString();
        const qsizetype at = bubble.indexOf(u'5');
        EXPECT_NEAR(found.at(RedactionKind::phone)[0].left(), 0.1 + 0.01 * at - 0.004, 1e-9) << bubble.toStdString();
    }
    // A word or a sign before the number is still a sentence, or an amount.
    EXPECT_TRUE(detectSensitiveText({ lineOf("- call 535.044.8975") }).count(RedactionKind::phone) == 0);
    EXPECT_TRUE(detectSensitiveText({ lineOf("a 535.044.8975") }).count(RedactionKind::phone) == 0);
    EXPECT_EQ(detectSensitiveText({ lineOf("from 1.155.010.170 now") }).count(RedactionKind::ip), 1u);
}

// A terminal's wide blank may part a bracketed area code from the rest of its number into two
// lines of the same row: the number is found over both. Another row's or column's number is not.
TEST(DetectSensitiveText, AnAreaCodeFoundAsALineOfItsOwnJoinsTheNumberBesideIt)
{
    const RecognizedLine code = lineOf("(886)", QRectF(0.1, 0.1, 0.05, 0.02));
    const DetectionResult found = detectSensitiveText({ code, lineOf("256-9958", QRectF(0.18, 0.1, 0.08, 0.02)) });
    ASSERT_EQ(found.count(RedactionKind::phone), 1u);
    ASSERT_EQ(found.at(RedactionKind::phone).size(), 1);
    const QRectF box = found.at(RedactionKind::phone).first();
    EXPECT_LT(box.left(), 0.1);
    EXPECT_GT(box.right(), 0.26);
    for (const RecognizedLine& rest : { lineOf("256-9958", QRectF(0.18, 0.14, 0.08, 0.02)), lineOf("256-9958", QRectF(0.4, 0.1, 0.08, 0.02)),
             lineOf("256-99581", QRectF(0.18, 0.1, 0.09, 0.02)), lineOf("256-9958", QRectF(0.0, 0.1, 0.08, 0.02)) })
        EXPECT_EQ(detectSensitiveText({ code, rest }).count(RedactionKind::phone), 0u) << rest.box.x() << " " << rest.text.toStdString();
}

// The wide gap between two cells may come read as a flat mark boxed taller than the line's glyphs:
// after a number or an e-mail address it parts the cells, so a phone number alone in its cell is
// found and its box stays in it. A drawn mark is no taller than the digits, and a name with its number is one cell.
TEST(DetectSensitiveText, AGapReadAsAMarkPartsCells)
{
    const auto withGap = [](const QString& text, double markHeight) {
        RecognizedLine line = lineOf(text, QRectF(0.1, 0.1, 0.01 * text.size(), 0.02));
        const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral(R"(\s[=_\-]\s)"))) + 1;
        line.charBoxes[at] = QRectF(line.charBoxes.at(at).x(), 0.095, 0.01, markHeight);
        return line;
    };
    for (const auto& [text, phone] : { std::pair { QStringLiteral("(351) 109-5170 = mailer"), QStringLiteral("(351) 109-5170") },
             std::pair { QStringLiteral("+61 897 136 6984 _ session"), QStringLiteral("+61 897 136 6984") },
             std::pair { QStringLiteral("5073 8151 4529 6780 = (626) 186-9780"), QStringLiteral("(626) 186-9780") },
             std::pair { QStringLiteral("noor_oconnor@umbrella.dev = 222-307-8510"), QStringLiteral("222-307-8510") } }) {
        const DetectionResult found = detectSensitiveText({ withGap(text, 0.03) });
        ASSERT_EQ(found.count(RedactionKind::phone), 1u) << text.toStdString();
        const QRectF box = found.at(RedactionKind::phone).first();
        const qsizetype start = text.indexOf(phone);
        EXPECT_NEAR(box.left(), 0.1 + 0.01 * start - 0.004, 1e-9) << text.toStdString();
        EXPECT_NEAR(box.right(), 0.1 + 0.01 * (start + phone.size()) + 0.004, 1e-9) << text.toStdString();
    }
    for (const auto& [text, height] : { std::pair { QStringLiteral("(351) 109-5170 = mailer"), 0.02 },
             std::pair { QStringLiteral("Ingrid - 975-624-0091"), 0.03 } })
        EXPECT_EQ(detectSensitiveText({ withGap(text, height) }).count(RedactionKind::phone), 0u) << text.toStdString();
}

// A face without a glyph for the currency sign leaves its cell blank or draws a thin mark, or the
// engine reads it as an underscore: an amount with cents glued to its field's name is an amount
// all the same.
TEST(DetectSensitiveText, AmountsWhoseSignIsLostAfterAFieldsNameAreFound)
{
    for (const QString text : { "WARN charge failed amount= 314.95 card=5582", "amount=_421.06", "total= 1,204.50,",
             "WARN charge failed amount=i661.19 card=5137", "amount=:661.19", "amount=!'310.49 card=5310" }) {
        const RecognizedLine line = lineOf(text);
        const DetectionResult result = detectSensitiveText({ line });
        ASSERT_EQ(result.count(RedactionKind::money), 1u) << text.toStdString();
        const qsizetype last = text.lastIndexOf(QRegularExpression(QStringLiteral(R"(\d\.\d\d)"))) + 3;
        EXPECT_GE(result.at(RedactionKind::money).first().right(), line.charBoxes.at(last).right()) << text.toStdString();
    }
    for (const QString text : { "x = 12.34", "ratio= 0.255", "amount= 314.9", "elapsed: 12.34", "version= 1.2.34", "v= 10.20.30",
             "amount=i314.9", "x=ii12.34", "v=:1.2.34", "at=!12:34" })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::money), 0u) << text.toStdString();
}

// A list's bullet before a phone number alone in its line is read as any mark, glued or spaced, or
// as a lone e or o: the number is still found, and its box takes the bullet in. A word before it is
// no bullet, and a key's prefix read a character long or short, or with a mark in it, is still a key.
TEST(DetectSensitiveText, PhonesBehindBulletsAndMisreadAccessKeysAreFound)
{
    for (const QString& text : { QStringLiteral(u"\u00A2 555-010-4477"), QStringLiteral(u"e (555) 010-4477"),
             QStringLiteral(u">\u00BB +1 555 010 4477"), QStringLiteral(u"\u00A9555.010.4477"), QStringLiteral(u"+ 555 010 4477"),
             QStringLiteral(u"o 555 010 4477"), QStringLiteral(u"e555-010-4477"), QStringLiteral(u"+] 608 210 4058"),
             QStringLiteral(u"\u25E6 (555) 010-4477") }) {
        const RecognizedLine line = lineOf(text);
        const DetectionResult result = detectSensitiveText({ line });
        ASSERT_EQ(result.count(RedactionKind::phone), 1u) << text.toStdString();
        ASSERT_EQ(result.at(RedactionKind::phone).size(), 1) << text.toStdString();
        EXPECT_LE(result.at(RedactionKind::phone).first().left(), line.charBoxes.first().left()) << text.toStdString();
    }
    for (const QString text : { "call 555-010-4477", "ab 555-010-4477", "x 555-010-4477", "e 555-010-4477 today" })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::phone), 0u) << text.toStdString();

    for (const QString text : { "webhook secret: AKIAIE6T869J6E4FYW2)", "key-AKIABTYISXFQITURQ?IQ client",
             "AKTIAQ2XJ7MZ5STLOW3VBD", "AWS_ACCESS_KEY_ID=AKIA6FiAZBMOAIR3LHE10", "aws_access_key_id = AKjAVMXVLMFVZF7FJEOE", "AKIAZ\u00A5TU6JOZNYVCWXIDC",
             "YourkeyAKIASOI7Z6EABO20SGMC", "Your keyAKIA4VTKKQE7TPYKOVCT", "token issued SKIAB5LI5K8QK1859501",
             "aws_access_key_id = AKI84Q70GZKHO7LUUGEG" })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::apiKey), 1u) << text.toStdString();
    for (const QString text : { "AKIAbcdefghijklmnop)", "AKIA1234 short", "AKIAQ2XJ7MZ5TLOW3VBD12345", "XAKIAQ2XJ7MZ5TLOW3VBD",
             "useAKIAKeysForTheAccount", "SKIING AND HIKING TRIPS", "MKIA" })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::apiKey), 0u) << text.toStdString();
}

namespace {

// What the application's recogniser and the detector make of lines drawn in `family`.
DetectionResult detectedIn(const QString& family, int pixels, const QStringList& lines, QColor background = Qt::white)
{
    QImage image(QSize(34 * pixels, 3 * pixels * int(lines.size()) + 2 * pixels), QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    QFont f(family);
    f.setPixelSize(pixels);
    p.setFont(f);
    p.setPen(QColor(0x1d1d1f));
    for (qsizetype i = 0; i < lines.size(); ++i)
        p.drawText(QPoint(pixels, 2 * pixels + 3 * pixels * int(i)), lines.at(i));
    p.end();
    const TextRecognition r = TextRecognizer::shared().recognize(image);
    EXPECT_TRUE(r.ok);
    return detectSensitiveText(r.lines);
}

size_t countOf(const DetectionResult& result, RedactionKind kind)
{
    const auto it = result.find(kind);
    return it == result.end() ? 0 : size_t(it->second.size());
}

} // namespace

// Faces the engine misreads in ways of their own: B612 Mono's wide, round dots get a blank after
// them, bullets come out as marks or letters before a phone number, and a monospaced access key on
// a grey card is read with a letter too many.
TEST(DetectSensitiveText, FindsItemsInFacesThatMisreadThem)
{
    for (int pixels : { 12, 16, 20 })
        EXPECT_EQ(countOf(detectedIn("B612 Mono", pixels, { "ssh 10.4.118.168 ok" }), RedactionKind::ip), 1u) << pixels;
    const QStringList bulleted { QStringLiteral(u"\u2022 555-010-4477"), QStringLiteral(u"\u25E6 (555) 010-4477"),
        QStringLiteral(u"\u2023 +1 555 010 4477") };
    for (const QString family : { "Inter", "Lato", "DejaVu Sans" })
        for (int pixels : { 14, 16 })
            EXPECT_EQ(countOf(detectedIn(family, pixels, bulleted), RedactionKind::phone), 3u) << family.toStdString() << ' ' << pixels;
    EXPECT_EQ(countOf(detectedIn("DejaVu Sans Mono", 12, { "AKIAQ2XJ7MZ5TLOW3VBD" }, QColor(0xf1f3f5)), RedactionKind::apiKey), 1u);
    // Sentences and lists in the same faces stay unblurred.
    const DetectionResult prose = detectedIn("B612 Mono", 16, { "version 4. Then 118. items", QStringLiteral(u"\u2022 call me at noon") });
    EXPECT_TRUE(prose.empty());
}

// xterm's default bitmap face, drawn by xterm itself: the engine reads its dots as commas in every
// address and phone number.
TEST(DetectSensitiveText, FindsAddressesAndPhonesInXtermsBitmapFace)
{
    const QStringList wanted { "192.168.115.99", "192.168.43.48", "+1.656.337.2077", "10.30.120.65", "+1.686.304.1822" };
    QStringList found;
    int seen = 0;
    for (const QString& layout : realShotLayouts(QStringLiteral("tuning"))) {
        if (!layout.endsWith(u"/f-xterm-dark-1x-33.layout.json") && !layout.endsWith(u"/f-xterm-light-1x-26.layout.json"))
            continue;
        ++seen;
        const RealShot real = loadRealShot(layout);
        ASSERT_FALSE(real.shot.image.isNull()) << layout.toStdString();
        const TextRecognition r = TextRecognizer::shared().recognize(real.shot.image);
        ASSERT_TRUE(r.ok);
        for (const PlantedItem& item : scoreDetections(real.shot, detectSensitiveText(r.lines)).found)
            found.append(item.text);
    }
    EXPECT_EQ(seen, 2);
    for (const QString& item : wanted)
        EXPECT_TRUE(found.contains(item)) << item.toStdString();
}

namespace {

// The items the real recogniser and the detector find in the named tuning shots of real programs,
// and the detections that cover no item.
struct RealShotFindings {
    QStringList found;
    int shots = 0, falseDetections = 0;
};

RealShotFindings findingsIn(const QStringList& names, const QString& split = QStringLiteral("tuning"))
{
    RealShotFindings findings;
    for (const QString& layout : realShotLayouts(split)) {
        if (!names.contains(layout.section(u'/', -1).section(u'.', 0, 0)))
            continue;
        ++findings.shots;
        const RealShot real = loadRealShot(layout);
        const TextRecognition r = TextRecognizer::shared().recognize(real.shot.image);
        if (real.shot.image.isNull() || !r.ok)
            continue;
        const DetectionScore score = scoreDetections(real.shot, detectSensitiveText(r.lines));
        for (const PlantedItem& item : score.found)
            findings.found.append(item.text);
        findings.falseDetections += score.falseDetections.size();
    }
    return findings;
}

} // namespace

// A phone book whose rows hold a number and, a gap away, a grey word: the engine reads the gap as
// a mark, and the number is found all the same; a name with a bullet and its number is one cell,
// never a secret of its own.
TEST(DetectSensitiveText, FindsPhonesBeforeAWordInAPhoneBook)
{
    const RealShotFindings findings = findingsIn({ "f-chromium-phonebook-dark-1x-19", "f-chromium-phonebook-light-1x-17", "f-chromium-phonebook-light-2x-18" });
    EXPECT_EQ(findings.shots, 3);
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "765-549-8408", "(210) 797-1497", "(351) 109-5170", "+61 897 136 6984" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// xterm's bitmap face has no euro sign: the amount after "amount=" shows with a blank before it.
TEST(DetectSensitiveText, FindsAmountsWhoseSignXtermsFaceCannotDraw)
{
    const RealShotFindings findings = findingsIn({ "f-xterm-dark-1x-35", "f-xterm-light-1x-28" });
    EXPECT_EQ(findings.shots, 2);
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString& item : { QStringLiteral(u"\u20AC314.95"), QStringLiteral(u"\u20AC421.06"), QStringLiteral(u"\u20AC33.09") })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// xterm's bitmap face at 2x reads an address's @ as an f, or as "ft": the address is found.
TEST(DetectSensitiveText, FindsAddressesWhoseSignWasReadAsAnF)
{
    const RealShotFindings findings = findingsIn({ "f-xterm-dark-2x-38", "f-xterm-light-2x-31" });
    EXPECT_EQ(findings.shots, 2);
    for (const QString item : { "felix.silva@oscorp.dev", "hannah.doe@massive.io" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// st draws its face in cells wide enough for every glyph: a narrow glyph leaves a wide gap in its
// cell, which is no blank ("fai led", "mass ive"), nor a reason to part the line ("massive. io");
// the engine reads a glyph twice within one cell ("24494" for 244); the pod names whose glyphs
// it reads twice ("al1lbf31c26") are no keys.
TEST(DetectSensitiveText, FindsItemsInATerminalsCellsWithNarrowGlyphs)
{
    const RealShotFindings findings = findingsIn({ "f-st-dark-1x-47", "f-st-dark-1x-49", "f-st-dark-2x-50", "f-st-light-2x-45" });
    EXPECT_EQ(findings.shots, 4);
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "5590133322641148", "10.181.244.193", "6974569198205625", "dtanaka69@piedpiper.com", "victor@massive.io",
             "ksharma79@massive.io", "vBqqlayedjelYvpYtxKnZCsuV3kFa6vRsm4VXzDh" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// Sony's bitmap face hangs its dot below the baseline: the engine reads a comma, with a blank after
// some. The addresses and the e-mail addresses with a dot before the @ are found.
TEST(DetectSensitiveText, FindsAddressesWhoseDotsABitmapFaceHangsBelowTheLine)
{
    const RealShotFindings findings = findingsIn({ "g-xterm-dark-1x-9", "g-xterm-light-1x-2" });
    EXPECT_EQ(findings.shots, 2);
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "192.168.62.246", "10.15.134.54", "10.88.214.14", "petrova.e@umbrella.dev", "larsen.l@umbrella.dev" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// Small bitmap faces draw a 5 with a flat top that the engine reads as a dollar sign: a phone
// number is found, and cards' numbers are no amounts. Left over is one line read as noise in each.
TEST(DetectSensitiveText, FindsNumbersWhoseFiveABitmapFaceDrawsLikeADollarSign)
{
    const RealShotFindings findings = findingsIn({ "g-xterm-light-1x-3", "g-xterm-light-1x-4" });
    EXPECT_EQ(findings.shots, 2);
    EXPECT_LE(findings.falseDetections, 2);
    EXPECT_TRUE(findings.found.contains("548-289-6737"));
}

// Bitmap faces of mid sizes (Courier at 24 and 25 pixels, xterm's 2x faces), enlarged by whole
// pixels: read at the size smooth text is read at, their blocks come out as other glyphs (a zero
// as a Q, a 4 as an A, an @ as a bracket, a stray digit in a phone number's last group).
TEST(DetectSensitiveText, FindsItemsInBitmapFacesOfMidSizes)
{
    const RealShotFindings findings = findingsIn({ "g-xterm-light-2x-6", "h-xterm-dark-2x-14", "h-xterm-light-2x-7" });
    EXPECT_EQ(findings.shots, 3);
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "+61 641 959 9647", "OqtTUUyl6J0cAZdjsFgDnNFeXUrGgXhnZqzQLAz6", "+61 901 792 0409", "4336611130063259",
             "cbrandt44@hooli.com" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// Small bitmap faces (7x13 here) keep their fourfold enlargement: read a size smaller, their
// one-pixel dots come out as commas in addresses and dotted phone numbers.
TEST(DetectSensitiveText, FindsDottedItemsInSmallBitmapFaces)
{
    const RealShotFindings findings = findingsIn({ "h-xterm-light-1x-1" });
    EXPECT_EQ(findings.shots, 1);
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "210.218.62.86", "292.350.3644", "felix.sharma@acme.io", "10.128.124.254" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// Misc-fixed at 6x9 curls its 7's top: the engine reads a question mark at a phone number's end.
TEST(DetectSensitiveText, FindsNumbersWhoseSevenASmallBitmapFaceCurls)
{
    const RealShotFindings findings = findingsIn({ "g-xterm-light-1x-4" });
    EXPECT_EQ(findings.shots, 1);
    EXPECT_TRUE(findings.found.contains("(733) 013-5607"));
}

// A contact's number with a grey word a column's gap beside it, which the line finder takes into
// the number's line: the number is a cell of its own, behind a bullet or not, and so is one a
// column's gap after a word. Two blanks of a monospaced face are no column's gap, and a number
// after a label is no cell of its own.
TEST(DetectSensitiveText, PartsAPhoneNumberFromAWordAColumnsGapAway)
{
    for (const QString text : { "415-555-0182   notify", "\u2022 (415) 555-0182    Rafael", "+61 763 591 7295     report" }) {
        const DetectionResult result = detectSensitiveText({ lineOf(text) });
        EXPECT_TRUE(result.contains(RedactionKind::phone)) << text.toStdString();
    }
    // The same gap before the number: a terminal's columns, a name and its number in a row.
    for (const QString text : { "omar   415-555-0182", "omar   (415) 555-0182   omar@acme.io", "Omar Haddad   +1 415 555 0182   notify" }) {
        const DetectionResult result = detectSensitiveText({ lineOf(text) });
        EXPECT_TRUE(result.contains(RedactionKind::phone)) << text.toStdString();
    }
    for (const QString text : { "415-555-0182  notify", "Call 415-555-0182   notify", "jane  415.555.0182", "id   415-555-0182x" })
        EXPECT_FALSE(detectSensitiveText({ lineOf(text) }).contains(RedactionKind::phone)) << text.toStdString();
    const RealShotFindings findings = findingsIn({ "i-chromium-contacts-light-1x-5" });
    EXPECT_EQ(findings.shots, 1);
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "+61 763 591 7295", "+61 634 145 5644", "453-979-5232" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// Small condensed print on a highlighted row and in a status pill: an area code read a digit
// short, an address's last dot read as a dash. Read again larger, each comes out whole.
TEST(DetectSensitiveText, FindsNearlyWholeNumbersInSmallPrintReadAgainLarger)
{
    const RealShotFindings findings = findingsIn({ "i-chromium-picked-dark-1x-23", "i-chromium-router-dark-1x-15" });
    EXPECT_EQ(findings.shots, 2);
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "(578) 514-1212", "13.85.213.107" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// A billing page's row of a card's brand, its number in a monospaced face a little higher and its
// expiry in grey: the engine's look at the line's layout finds no text in it, though it reads
// plainly. Taken as one line as it stands, the number is found; so is an address over a table's
// rule, whose box stays as tall as its glyphs, not the rule and the padding under them.
TEST(DetectSensitiveText, FindsCardsInRowsOfTwoFacesTheEngineSaidHeldNoText)
{
    const RealShotFindings findings = findingsIn({ "l-chromium-billing-light-1x-13", "l-chromium-billing-dark-2x-16", "c-chromium-rows-light-1x-18" });
    EXPECT_EQ(findings.shots, 3);
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "6444 0590 4823 7546", "3483 598264 01870", "4777302632168951", "jane+report@acme.io" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// An international phone number with a digit read twice has as many digits as a card, but a card
// is never written after a plus sign. Cards after other marks stay cards.
TEST(DetectSensitiveText, APhoneNumberReadADigitLongIsNoCard)
{
    for (const QString text : { "+61 499 3522 2441", "call +44 20 7946 09581 now", "+1 555 0100 12345" })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::card), 0u) << text.toStdString();
    for (const QString text : { "card=4111 1111 1111 1111", "(5500-0000-0000-0004)", "Visa 4012888888881881" })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::card), 1u) << text.toStdString();
}

// A shell prompt ends in a dollar sign; a command starting with a digit after it ("7z", or "ss"
// read as "3s" in a small face, "lsblk" as "1sb1k") is no amount, nor is the cursor's block read
// as a digit, whatever the folder the prompt names. Amounts after other marks keep theirs.
TEST(DetectSensitiveText, APromptsDollarSignBeforeADigitIsNoAmount)
{
    for (const QString text : { "elena@node4:~$ 7z x backup.7z", "elena@node42%$ 3s -tn | head -3", "root@box:/srv/$ 2to3 -w app.py",
             "amara@ws-22:~/retry$ 1sb1k -o NAME,SIZE", "carlos@relay:~/scheduler$ 0", "omar@coldstore:*/session$ 1s -la" })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::money), 0u) << text.toStdString();
    for (const QString text : { "total: $3,072.46", "price=$94.37", "(US$ 12.50)", "Expenses:cache $8,044.63", "cost/unit $4.20" })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::money), 1u) << text.toStdString();
}

// A commit's short id or a dotted number with a digit misread as a currency sign is no amount; a
// word of other letters glued to a sign, or an amount with a suffix, still is one.
TEST(DetectSensitiveText, ASignInsideAHexadecimalIdOrADottedNumberIsNoAmount)
{
    for (const QString& text : { QStringLiteral(u"5e\u20AC593b1 bump gateway to v6.11.8"), QStringLiteral(u"24f\u00A37d3f bump mailer"),
             QStringLiteral("cdaae$2 report: retry"), QStringLiteral(u"\u00A7$395d63 retry: cache"),
             QStringLiteral(u"+1.605.657.\u00A3327"), QStringLiteral("10.4.118.$68 port 22"), QStringLiteral("$789223425294435 |") })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::money), 0u) << text.toStdString();
    for (const QString& text : { QStringLiteral("costs$5 today"), QStringLiteral("raised $250k"), QStringLiteral(u"fee \u20AC1200"),
             QStringLiteral("fee:ab$12"), QStringLiteral("total 4 items.$68.00"), QStringLiteral("1042,$87.97"),
             QStringLiteral("v2.$5 fee") })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::money), 1u) << text.toStdString();
}

// uptime's load averages with a comma read as a dot glue two decimals into a dotted quad; a list
// of addresses, or an address after a single decimal, stays addresses.
TEST(DetectSensitiveText, DecimalsOfAListGluedByAMisreadCommaAreNoAddress)
{
    for (const QString text : { "load average: 0.81, 0.86.0.58", "load average: 0.13.0.15, O.73", "Load average: 9.93, 9.90.9.82",
             " 10:42:01 up 3 days,  load average: 0.04, 0.35.0.96" })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::ip), 0u) << text.toStdString();
    for (const QString text : { "peers 10.0.0.1, 10.4.18.25", "peers 10.86.0.58, 10.0.0.1", "ratio 0.5, 10.12.1.20", "host 10.86.0.58 up" })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::ip), 1u) << text.toStdString();
}

// Shots once held out, whose misses were looked at: bullets read as letters before phone numbers,
// a bitmap face's dots read as commas, dots kerned against a 1 or tucked under an f left out, an
// address glued by a table's bar to the phone number after it.
TEST(DetectSensitiveText, FindsItemsBehindBulletsAndWithDotsMisreadOrLeftOut)
{
    const RealShotFindings findings = findingsIn({ "chromium-roster-light-2x-14", "xterm-dark-1x-40", "chromium-orders-dark-2x-24",
                                                     "chromium-orders-light-2x-22", "xterm-dark-2x-43", "mlterm-light-2x-47" },
        QStringLiteral("heldout-b"));
    EXPECT_EQ(findings.shots, 6);
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "+61 318 028 8684", "807.765.5562", "918-138-1297", "+61 475 889 4704", "98.203.203.175", "10.175.123.177",
             "70.24.198.179", "32.234.109.132", "lucia.doe@duff.io", "omar@gringotts.org", "ng.m@duff.io" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// Faces whose @ is a ring around a small a, read as an a, a d or a g: low in OpenDyslexic Mono,
// tall on the baseline in OCR B (both in kitty); and uptime's load averages read as dotted quads:
// every address found, and no load average, file name or prompt blurred.
TEST(DetectSensitiveText, FindsAddressesWhoseAtIsARingAndLeavesLoadAverages)
{
    const RealShotFindings findings = findingsIn({ "kitty-dark-1x-43", "kitty-light-1x-38", "kitty-dark-2x-46", "kitty-light-1x-37",
                                                     "xterm-dark-1x-31", "xterm-light-1x-25" },
        QStringLiteral("heldout-d"));
    EXPECT_EQ(findings.shots, 6);
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "nokafor55@bluesun.net.au", "volkov.d@bluesun.net.au", "lucia.laurent@mail.spacely.com", "elena@bluesun.net.au",
             "rafael_ng@weyland.co", "isla@weyland.co", "lucia.brandt@gekko.io", "ebell47@nakatomi.org", "dmitri.larsen@weyland.co",
             "hannah_sharma@bluesun.net.au", "isla_brandt@gekko.io" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// OCR A in kitty: digits read as letters and marks, an address's dots read as hyphens.
TEST(DetectSensitiveText, FindsNumbersInAFaceDrawnForMachines)
{
    const RealShotFindings findings = findingsIn({ "kitty-dark-2x-48", "kitty-light-2x-40" }, QStringLiteral("heldout-d"));
    EXPECT_EQ(findings.shots, 2);
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "10.144.93.211", "192.168.88.4", "+61 401 587 8845", "+61 276 939 1876", "5359787688203308", "5822570387232639" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// A list-mode table glues a card and an amount with a bar (sqlite3's "card|$amount"): the bar
// read as a 1 at the card's end or as a slash, and the dollar sign as an S, hid both. Each is
// found, each box on its own field; a path's slash before a prompt's dollar still makes no amount.
TEST(DetectSensitiveText, FindsCardsAndAmountsGluedByATablesBar)
{
    for (const QString text : { "49923943075113411S5,285.58", "4992394307511341|$5,285.58", "60288710884971301 $8,922.65",
             "4529764403400547/$7,514.60" }) {
        RecognizedLine line = lineOf(text);
        mendConfusedCharacters(line);
        const DetectionResult result = detectSensitiveText({ line });
        ASSERT_EQ(result.count(RedactionKind::card), 1u) << text.toStdString();
        ASSERT_EQ(result.count(RedactionKind::money), 1u) << text.toStdString();
        // Each box keeps to its field: the amount's starts after the card's last digit, the card's
        // ends before the sign.
        const qsizetype sign = line.text.indexOf(u'$');
        EXPECT_GE(result.at(RedactionKind::money).first().left(), line.charBoxes.at(15).right() - 1e-9) << text.toStdString();
        EXPECT_LE(result.at(RedactionKind::card).first().right(), line.charBoxes.at(sign).left() + 1e-9) << text.toStdString();
    }
    for (const QString text : { "12345678901234567S5.00", "Sale S5.00 today", "dev@box:~/src$ 1sblk", "user@host:/$ 0" }) {
        RecognizedLine line = lineOf(text);
        mendConfusedCharacters(line);
        const DetectionResult result = detectSensitiveText({ line });
        EXPECT_EQ(result.count(RedactionKind::card) + result.count(RedactionKind::money), 0u) << text.toStdString();
    }
    const RealShotFindings findings = findingsIn({ "xterm-light-1x-31", "alacritty-dark-2x-51" }, QStringLiteral("heldout-c"));
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "5655244934376779", "$97.02", "5878114665588786", "$5.79", "5832567605580277", "$62.86",
             "6357619210380750", "$1,866.23" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// A table's row in a proportional face parts its cells by less than a column's gap: a phone number
// between other items (or one and the line's end) stands in a cell of its own, and is found. One
// beside a word is in a sentence, and the anchored pattern still leaves it.
TEST(DetectSensitiveText, FindsPhoneNumbersInARowOfItems)
{
    for (const QString text : { "+1.857.045.0297 192.168.172.151", "13. SHARMA.NOOR@MONARCH.COM.AU +61 819 665 1626 10.210.230.197",
             "ana@duff.io 264-774-2293", "$5.00 (555) 010-4477 4111111111111111" })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::phone), 1u) << text.toStdString();
    for (const QString text : { "Call me on 623-903-4370 if the box at 10.1.2.3 is down", "Call 555-010-4477 or mail ana@duff.io",
             "ana@duff.io call 555-010-4477", "Mobile: 902.087.9859" })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::phone), 0u) << text.toStdString();
    const RealShotFindings findings = findingsIn({ "chromium-grid-dark-2x-12" }, QStringLiteral("heldout-c"));
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "+1.857.045.0297", "+1.793.926.3572", "+1.750.426.6095", "+1.668.377.1929" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// A rule of dashes under a table's head, drawn edge to edge, comes out as a run of one or two
// letters: no key. Real keys and hashes, and keys with many repeated characters, still are.
TEST(DetectSensitiveText, ARuleReadAsLettersIsNoKey)
{
    for (const QString text : { "----------eeeeeeeeeeteeeeeeeeeSeeeeeeeeeeeeeeeeeeeee", "mobile_phone_number | m~-eeeeeeeeeeeeeeeeeeepeeeeeeeiepeeeeeeeeeeeeeeeeee",
             "weweeewweewwwwnwwwwwowowfewnwewwwoofewnnwwwwewoneeeeeeeee", "seaseaseaeseessasseeseedbsasssesseaedheasaassassaasasasaasee" })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::apiKey), 0u) << text.toStdString();
    for (const QString text : { "GH_TOKEN=Cbq7vt0l9w6meHgBtvddGNX1nu5fnq9vG62PbpFY", "9bd7ba7adb0c39c144bde1ea4f00bad1dd297b1d",
             "xoxb-07516697310-574333996655-oxZWYGwJOsT6UcA0ye7lSk1V", "token 00000000aaaabbbbccccddddeeeeffff11112222" })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::apiKey), 1u) << text.toStdString();
}

// Terminals drawing the Latin half of CJK faces: the dashed rules of psql and sqlite tables are no
// keys, an address's @ read as a registered sign or an accented e (or read twice, as one of them
// and the @) is found, and so is a phone
// number in blank-parted groups whose 7 came out as a question mark.
TEST(DetectSensitiveText, FindsItemsInTerminalsDrawingCjkFaces)
{
    const RealShotFindings findings = findingsIn({ "m-st-light-1x-22", "m-alacritty-light-2x-9", "m-urxvt-light-1x-29", "m-st-dark-1x-26",
        "m-alacritty-light-2x-8", "m-st-light-2x-23", "m-alacritty-dark-2x-17", "m-st-light-1x-21" });
    EXPECT_EQ(findings.shots, 8);
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "omar_romero@umbrella.dev", "olivia.larsen@wonka.co.uk", "hannah@massive.io", "nschmidt67@umbrella.dev",
             "+61 289 393 7537", "+61 646 799 6127", "+61 774 210 6016", "plarsen89@umbrella.dev" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// kitty in IBM's 3270, whose thin glyphs stand alone in wide cells: the engine boxes a letter
// over the "ji" after it, or a full stop joins the part of a line before an i that began the
// next part. Addresses and keys are still read whole.
TEST(DetectSensitiveText, FindsItemsInAWideFaceWhoseThinGlyphsStandApart)
{
    const RealShotFindings findings = findingsIn({ "p-kitty-light-1x-1", "p-kitty-light-2x-6", "p-kitty-dark-1x-8" });
    EXPECT_EQ(findings.shots, 3);
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "kenji.moretti@massive.io", "HADDAD.SOFIA@ACME.IO", "isla@hooli.com", "m3hVlfv1708zToRQL18cZ7PKe7tRcQpGODxOxlES" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// xterm in bitmap faces: commit ids with a digit read as a currency sign, prompts naming a folder
// before a command read with a digit first, and a psql table's rule read as a run of letters are
// no amounts and no key; the table's cards and the ledger's amounts are still found.
TEST(DetectSensitiveText, PromptsCommitIdsAndTableRulesInBitmapFacesAreNoItems)
{
    const RealShotFindings findings = findingsIn({ "n-xterm-dark-1x-21", "n-xterm-light-1x-6", "n-xterm-light-1x-8" });
    EXPECT_EQ(findings.shots, 3);
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "5082508696138605", "5224390092376606", "$3,248.50" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}

// A rule of dashes read as letters repeats a few of them; a key's characters are random, even a
// key of few distinct ones such as a hexadecimal one.
TEST(DetectSensitiveText, ARuleReadAsRepeatedLettersIsNoKey)
{
    for (const QString text : { "iwwpnwwweeweeeeeeeepeeeeeeeeeeeeeeeeee", "wewwwwnwpwonooaaeneeeeeeeeeeeeeeeee" })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::apiKey), 0u) << text.toStdString();
    for (const QString text : { "STRIPE_KEY=Em1fE50rzVJmFEQZw3guH0iBE8PaWbMqGWEQhUix", "3f0a9c1e7b2d4a6f8e0c1b3d5f7a9e2c" })
        EXPECT_EQ(detectSensitiveText({ lineOf(text) }).count(RedactionKind::apiKey), 1u) << text.toStdString();
}

// A column of amounts in a bitmap face whose dollar signs reach above and below the digits and
// touch from row to row: each amount keeps its sign.
TEST(DetectSensitiveText, FindsAmountsWhoseSignsTouchInAColumn)
{
    const RealShotFindings findings = findingsIn({ "n-xterm-light-1x-3" });
    EXPECT_EQ(findings.shots, 1);
    EXPECT_EQ(findings.falseDetections, 0);
    for (const QString item : { "$273.23", "$95.25" })
        EXPECT_TRUE(findings.found.contains(item)) << item.toStdString();
}
