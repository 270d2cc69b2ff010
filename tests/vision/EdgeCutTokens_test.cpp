// What shows of a card number, key or address that the image's left or right edge cuts is hidden;
// a short run of digits or a word that merely ends a line inside the page is not.
#include "vision/EdgeCutTokens.h"

#include "screens/TextSheets.h"
#include "vision/SensitiveTextDetector.h"

#include <gtest/gtest.h>

namespace {

// A line whose characters share [left, right] of the image's width evenly; blanks get no box.
RecognizedLine lineAt(const QString& text, double left, double right)
{
    RecognizedLine line { text, QRectF(left, 0.4, right - left, 0.02), {} };
    const double step = (right - left) / text.size();
    for (qsizetype i = 0; i < text.size(); ++i)
        line.charBoxes.append(text.at(i).isSpace() ? QRectF() : QRectF(left + i * step + 0.1 * step, 0.4, 0.8 * step, 0.02));
    return line;
}

using Found = QList<std::pair<RedactionKind, QString>>;

Found cutTokens(const RecognizedLine& line)
{
    Found found;
    for (const EdgeCutToken& t : findEdgeCutTokens(line))
        found.append({ t.kind, line.text.mid(t.start, t.length) });
    return found;
}

TextRecognizer& recognizer()
{
    static const bool warm = (TextRecognizer::shared().warmUp(), true);
    Q_UNUSED(warm);
    return TextRecognizer::shared();
}

} // namespace

// The head of an item at the right edge, its tail at the left edge, with whatever the engine read
// for the glyph the edge cuts in two.
TEST(EdgeCutTokens, HeadsAndTailsOfItemsAtTheEdgeAreFound)
{
    EXPECT_EQ(cutTokens(lineAt("Card 4111 1111 1111", 0.7, 1.0)), (Found { { RedactionKind::card, "4111 1111 1111" } }));
    EXPECT_EQ(cutTokens(lineAt("Card 4111 1111:", 0.75, 1.0)), (Found { { RedactionKind::card, "4111 1111:" } }));
    EXPECT_EQ(cutTokens(lineAt("key AKIAIOSFODNI", 0.7, 1.0)), (Found { { RedactionKind::apiKey, "AKIAIOSFODNI" } }));
    EXPECT_EQ(cutTokens(lineAt("Bearer glpat-RBPejyWIaQpRf_zK", 0.6, 1.0)), (Found { { RedactionKind::apiKey, "glpat-RBPejyWIaQpRf_zK" } }));
    EXPECT_EQ(cutTokens(lineAt("mail jane.doe@exampl", 0.7, 1.0)), (Found { { RedactionKind::email, "jane.doe@exampl" } }));
    EXPECT_EQ(cutTokens(lineAt("to jane.doe@", 0.8, 1.0)), (Found { { RedactionKind::email, "jane.doe@" } }));
    // A key's zero read as an @ makes no address of it.
    EXPECT_EQ(cutTokens(lineAt("Bearer dq4SLulBZS1PxTT@50Qv5.", 0.6, 1.0)), (Found { { RedactionKind::apiKey, "dq4SLulBZS1PxTT@50Qv5." } }));

    EXPECT_EQ(cutTokens(lineAt("1111 1111 1111 paid", 0.0, 0.3)), (Found { { RedactionKind::card, "1111 1111 1111" } }));
    EXPECT_EQ(cutTokens(lineAt("L 1111 1111 1111", 0.0, 0.3)), (Found { { RedactionKind::card, "L 1111 1111 1111" } }));
    EXPECT_EQ(cutTokens(lineAt("L11 1111 1111", 0.0, 0.3)), (Found { { RedactionKind::card, "L11 1111 1111" } }));
    EXPECT_EQ(cutTokens(lineAt("\\IOSFODNN7EXAMPLE", 0.0, 0.3)), (Found { { RedactionKind::apiKey, "\\IOSFODNN7EXAMPLE" } }));
    EXPECT_EQ(cutTokens(lineAt(">@contoso.org sent", 0.0, 0.3)), (Found { { RedactionKind::email, ">@contoso.org" } }));

    // Through the detector the box reaches the edge.
    const DetectionResult right = detectSensitiveText({ lineAt("Card 4111 1111 1111", 0.7, 1.0) });
    ASSERT_EQ(right.count(RedactionKind::card), 1u);
    EXPECT_NEAR(right.at(RedactionKind::card)[0].right(), 1.004, 1e-9);
    EXPECT_NEAR(right.at(RedactionKind::card)[0].left(), 0.7 + 5 * 0.3 / 19 + 0.1 * 0.3 / 19 - 0.004, 1e-9);
    const DetectionResult left = detectSensitiveText({ lineAt("1111 1111 1111 paid", 0.003, 0.3) });
    ASSERT_EQ(left.count(RedactionKind::card), 1u);
    EXPECT_NEAR(left.at(RedactionKind::card)[0].left(), -0.004, 1e-9);
}

// Inside the page, or a full glyph's advance off the edge (a log's margin), a line's last token is
// whole; and at the edge, words, dates and numbers shorter than the rule wants are no item.
TEST(EdgeCutTokens, WholeTokensAndOrdinaryTextStay)
{
    const QStringList texts { "Card 4111 1111 1111", "Order 12345678", "key AKIAIOSFODNI", "mail jane.doe@exampl" };
    for (const QString& text : texts) {
        EXPECT_TRUE(cutTokens(lineAt(text, 0.5, 0.8)).isEmpty()) << text.toStdString();
        EXPECT_TRUE(detectSensitiveText({ lineAt(text, 0.5, 0.8) }).empty()) << text.toStdString();
    }
    // 19 characters over 0.3: an advance of 0.0158; the first glyph's ink starts 0.1 of it in.
    EXPECT_TRUE(cutTokens(lineAt("1111 1111 1111 paid", 0.02, 0.32)).isEmpty());
    EXPECT_FALSE(cutTokens(lineAt("1111 1111 1111 paid", 0.01, 0.31)).isEmpty());

    const QStringList atTheEdge { "see Settings and Preferences", "at 2024-04-25T22:49:32Z", "2024-O1-26T17:42:45Z WARN",
        "call getElementById", "tail 1234567", "v2.14.9 build 4f2a9c1", "mail jane.doe", "@channel please", "example.org is up" };
    for (const QString& text : atTheEdge) {
        EXPECT_TRUE(cutTokens(lineAt(text, 0.6, 1.0)).isEmpty()) << text.toStdString() << " at the right edge";
        EXPECT_TRUE(cutTokens(lineAt(text, 0.0, 0.4)).isEmpty()) << text.toStdString() << " at the left edge";
    }
    // A masked address at the edge is as masked as anywhere.
    EXPECT_TRUE(detectSensitiveText({ lineAt("user=j**n@exa", 0.7, 1.0) }).empty());
}

// Shots whose card numbers, keys and addresses run off the left or the right edge, read by the
// application's own recogniser: what shows of each is hidden to the edge, and a truncated number
// inside the page, a date or a word at the edge is no item. An item the engine misread (its @ as
// an a, a blank inside it) is the recogniser's miss: those are counted, not excused one by one.
TEST(EdgeCutTokens, ItemsCutByTheEdgeAreHiddenInRealShots)
{
    const QList<SheetLine> lines {
        { "Card on file 4111 1111 1111 1111", 0, 5 },
        { "Card on file 5500-0000-0000-0004", 0, 8 },
        { "key AKIAIOSFODNN7EXAMPLE", 0, 4 },
        { "token sk-a1B2c3D4e5F6g7H8i9J0kLmN", 0, 9 },
        { "mail jane.doe@example.com", 0, 6 },
        { "reply to olivia.bell@contoso.org", 0, 11 },
        { "4556 7375 8689 9855 charged", 6, 0 },
        { "ghp_ox6gm3X2Zr2UrQVWkiPdhUnDTEoPjjBY ok", 10, 0 },
        { "olivia.bell@contoso.org wrote", 11, 0 },
        { "AKIAIOSFODNN7EXAMPLE rotated", 5, 0 },
        { "Order 12345678 shipped" },
        { "Ref 87654321 and 1111 2222 3333" },
        { "2024-04-25T22:49:32Z WARN retry", 3, 0 },
        { "Settings and Preferences", 0, 4 },
    };
    const QList<std::pair<QString, int>> faces { { "DejaVu Sans", 15 }, { "DejaVu Sans Mono", 15 }, { "Liberation Sans", 15 }, { "Hack", 13 } };
    int hidden = 0, cut = 0;
    for (const auto& [family, size] : faces) {
        for (const qreal scale : { 1.0, 2.0 }) {
            for (const ShotTheme theme : { ShotTheme::light, ShotTheme::dark }) {
                const GeneratedShot shot = generateSheet({ family, size, scale, theme, 900, lines });
                const std::string name = shot.name.toStdString();
                ASSERT_EQ(shot.cut.size(), 10) << name;
                const TextRecognition r = recognizer().recognize(shot.image);
                ASSERT_TRUE(r.ok) << name;
                QString read;
                for (const RecognizedLine& line : r.lines)
                    read += line.text + u'\n';
                const DetectionResult result = detectSensitiveText(r.lines);
                const DetectionScore score = scoreDetections(shot, result);
                for (const PlantedItem& item : score.cutMissed)
                    EXPECT_FALSE(read.contains(item.text)) << name << ": " << rawValue(item.kind).toStdString() << " \""
                                                           << item.text.toStdString() << "\" read right but left readable";
                for (const PlantedItem& item : score.cutFound)
                    EXPECT_TRUE(!read.contains(item.text) || uncoveredGlyphs(shot, item, result).isEmpty())
                        << name << ": " << item.text.toStdString() << " read right but partly uncovered";
                EXPECT_TRUE(score.missed.isEmpty()) << name << ": " << score.missed.size() << " whole items missed";
                for (const auto& [kind, box] : score.falseDetections)
                    ADD_FAILURE() << name << ": false " << rawValue(kind).toStdString() << " at " << box.x() << ',' << box.y();
                hidden += int(score.cutFound.size());
                cut += int(score.cutFound.size() + score.cutMissed.size());
            }
        }
    }
    EXPECT_EQ(cut, 16 * 10);
    EXPECT_GE(hidden, 0.9 * cut) << hidden << " of " << cut;
}
