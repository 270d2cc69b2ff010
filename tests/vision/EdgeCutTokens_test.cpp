// What shows of a card number, phone number, IP address, key or address that the image's left or
// right edge cuts is hidden; a short run of digits or a word that merely ends a line inside the
// page is not, and neither is text whose glyphs stand whole a border's width from the edge.
#include "vision/EdgeCutTokens.h"

#include "screens/TextSheets.h"
#include "vision/SensitiveTextDetector.h"

#include <gtest/gtest.h>

namespace {

// A line whose characters share [left, right] of the image's width evenly; blanks get no box.
// `ink`: whether the image's pixels show ink at the edge the line comes near.
RecognizedLine lineAt(const QString& text, double left, double right, bool ink = true)
{
    RecognizedLine line { text, QRectF(left, 0.4, right - left, 0.02), {}, ink, ink };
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

// The glyphs of an item that no box of any kind covers: a phone number's remnant hidden as a
// card's is hidden all the same.
QList<QRect> uncoveredByAny(const GeneratedShot& shot, const PlantedItem& item, const DetectionResult& result)
{
    DetectionResult merged;
    for (const auto& [kind, boxes] : result)
        merged[item.kind] += boxes;
    return uncoveredGlyphs(shot, item, merged);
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
    EXPECT_EQ(cutTokens(lineAt("token sk-8p5tx0iKY260XEkWrZcuqwnJDAw0L", 0.5, 1.0)),
        (Found { { RedactionKind::apiKey, "sk-8p5tx0iKY260XEkWrZcuqwnJDAw0L" } }));
    EXPECT_EQ(cutTokens(lineAt("mail jane.doe@exampl", 0.7, 1.0)), (Found { { RedactionKind::email, "jane.doe@exampl" } }));
    EXPECT_EQ(cutTokens(lineAt("to jane.doe@", 0.8, 1.0)), (Found { { RedactionKind::email, "jane.doe@" } }));
    EXPECT_EQ(cutTokens(lineAt("(212) 761-04", 0.8, 1.0)), (Found { { RedactionKind::phone, "(212) 761-04" } }));
    EXPECT_EQ(cutTokens(lineAt("+1 650-555-01", 0.8, 1.0)), (Found { { RedactionKind::phone, "+1 650-555-01" } }));
    EXPECT_EQ(cutTokens(lineAt("host 10.254.4", 0.8, 1.0)), (Found { { RedactionKind::ip, "10.254.4" } }));
    // A key's zero read as an @ makes no address of it.
    EXPECT_EQ(cutTokens(lineAt("Bearer dq4SLulBZS1PxTT@50Qv5.", 0.6, 1.0)), (Found { { RedactionKind::apiKey, "dq4SLulBZS1PxTT@50Qv5." } }));

    EXPECT_EQ(cutTokens(lineAt("1111 1111 1111 paid", 0.0, 0.3)), (Found { { RedactionKind::card, "1111 1111 1111" } }));
    EXPECT_EQ(cutTokens(lineAt("L 1111 1111 1111", 0.0, 0.3)), (Found { { RedactionKind::card, "L 1111 1111 1111" } }));
    EXPECT_EQ(cutTokens(lineAt("L11 1111 1111", 0.0, 0.3)), (Found { { RedactionKind::card, "L11 1111 1111" } }));
    EXPECT_EQ(cutTokens(lineAt("\\IOSFODNN7EXAMPLE", 0.0, 0.3)), (Found { { RedactionKind::apiKey, "\\IOSFODNN7EXAMPLE" } }));
    // Capitals without a digit: a key's tail all the same, where no word stacks its consonants so.
    EXPECT_EQ(cutTokens(lineAt("PERVDJREHDMFYFF rotated", 0.0, 0.4)), (Found { { RedactionKind::apiKey, "PERVDJREHDMFYFF" } }));
    EXPECT_EQ(cutTokens(lineAt("'SWTFKOYYORXVGUW", 0.0, 0.3)), (Found { { RedactionKind::apiKey, "'SWTFKOYYORXVGUW" } }));
    EXPECT_EQ(cutTokens(lineAt(">@contoso.org sent", 0.0, 0.3)), (Found { { RedactionKind::email, ">@contoso.org" } }));
    EXPECT_EQ(cutTokens(lineAt("12)761-0478", 0.0, 0.2)), (Found { { RedactionKind::phone, "12)761-0478" } }));
    EXPECT_EQ(cutTokens(lineAt("0-555-0158", 0.0, 0.2)), (Found { { RedactionKind::phone, "0-555-0158" } }));
    EXPECT_EQ(cutTokens(lineAt(".8.125 is up", 0.0, 0.3)), (Found { { RedactionKind::ip, ".8.125" } }));
    // The cut glyph read as thin strokes with a blank after them (st's face, a crop through a key).
    EXPECT_EQ(cutTokens(lineAt("11 iGbZ6CHjEhiVnciaEnxSRzPxNP3sj", 0.0, 0.5)),
        (Found { { RedactionKind::apiKey, "11 iGbZ6CHjEhiVnciaEnxSRzPxNP3sj" } }));
    EXPECT_EQ(cutTokens(lineAt("CHjEhi6Vncia l|", 0.7, 1.0)), (Found { { RedactionKind::apiKey, "CHjEhi6Vncia l|" } }));
    // Or as a short word (kitty's condensed face, a crop through a key's prefix).
    EXPECT_EQ(cutTokens(lineAt("Stihl LUbObJUBKYBZD8zzicoYIvliSJwQ", 0.0, 0.6)),
        (Found { { RedactionKind::apiKey, "Stihl LUbObJUBKYBZD8zzicoYIvliSJwQ" } }));
    EXPECT_EQ(cutTokens(lineAt("set LUbObJUBKYBZD8zzicoYIvliSJwQ Ic", 0.4, 1.0)),
        (Found { { RedactionKind::apiKey, "LUbObJUBKYBZD8zzicoYIvliSJwQ Ic" } }));

    // Through the detector the box reaches the edge.
    const DetectionResult right = detectSensitiveText({ lineAt("Card 4111 1111 1111", 0.7, 1.0) });
    ASSERT_EQ(right.count(RedactionKind::card), 1u);
    EXPECT_NEAR(right.at(RedactionKind::card)[0].right(), 1.004, 1e-9);
    EXPECT_NEAR(right.at(RedactionKind::card)[0].left(), 0.7 + 5 * 0.3 / 19 + 0.1 * 0.3 / 19 - 0.004, 1e-9);
    const DetectionResult left = detectSensitiveText({ lineAt("1111 1111 1111 paid", 0.003, 0.3) });
    ASSERT_EQ(left.count(RedactionKind::card), 1u);
    EXPECT_NEAR(left.at(RedactionKind::card)[0].left(), -0.004, 1e-9);
    // A table's cell at the line's end is cut as the line is; a bar the edge cuts is no table's.
    const DetectionResult cell = detectSensitiveText({ lineAt("Phone | 0-555-0158", 0.0, 0.3) });
    EXPECT_EQ(cell.count(RedactionKind::phone), 0u);
    EXPECT_EQ(detectSensitiveText({ lineAt("Phone | (212) 761-04", 0.7, 1.0) }).count(RedactionKind::phone), 1u);
    EXPECT_EQ(detectSensitiveText({ lineAt("| 761-0478", 0.0, 0.2) }).count(RedactionKind::phone), 1u);
}

// Inside the page, or without ink at the edge (glyphs standing whole a border's width in, however
// near), a line's last token is whole; and at the edge, words, dates and numbers shorter than the
// rule wants are no item.
TEST(EdgeCutTokens, WholeTokensAndOrdinaryTextStay)
{
    const QStringList texts { "Card 4111 1111 1111", "Order 12345678", "key AKIAIOSFODNI", "mail jane.doe@exampl", "(212) 761-04",
        "host 10.254.4" };
    for (const QString& text : texts) {
        EXPECT_TRUE(cutTokens(lineAt(text, 0.5, 0.8)).isEmpty()) << text.toStdString();
        EXPECT_TRUE(detectSensitiveText({ lineAt(text, 0.5, 0.8) }).empty()) << text.toStdString();
        EXPECT_TRUE(detectSensitiveText({ lineAt(text, 0.7, 0.998, false) }).empty()) << text.toStdString() << " a border's width in";
    }
    const QStringList terminal { "dev@pod-7f9c2:~$ ls", "api-gateway-7f9c8d6b5-x2kqp 1/1 Running", "/dev/nvme0n1p1 468G 212G",
        "modified: src/main.cpp", "0-555-0158", "PERVDJREHDMFYFF" };
    for (const QString& text : terminal)
        EXPECT_TRUE(detectSensitiveText({ lineAt(text, 0.002, 0.4, false) }).empty()) << text.toStdString() << " a border's width in";
    // A token that runs into the edge with a dot or a hyphen goes on past it, ink or none.
    EXPECT_EQ(cutTokens(lineAt("to 192.168.115.", 0.7, 0.998, false)), (Found { { RedactionKind::ip, "192.168.115." } }));
    EXPECT_TRUE(cutTokens(lineAt("total=$11.34", 0.7, 1.0)).isEmpty());
    // 19 characters over 0.3: an advance of 0.0158; the first glyph's ink starts 0.1 of it in.
    // Ink at the edge with the first glyph read a whole advance off belongs to no glyph of the token.
    EXPECT_TRUE(cutTokens(lineAt("1111 1111 1111 paid", 0.02, 0.32)).isEmpty());
    EXPECT_FALSE(cutTokens(lineAt("1111 1111 1111 paid", 0.01, 0.31)).isEmpty());

    const QStringList atTheEdge { "see Settings and Preferences", "at 2024-04-25T22:49:32Z", "2024-O1-26T17:42:45Z WARN",
        "call getElementById", "tail 1234567", "build 4f2a9c1 v2.14.9", "mail jane.doe", "@channel please", "example.org is up",
        "on 2024-04-25", "2024-04-25 WARN", "CONFIGURATION", "Version 3.14159", "11 items to Preferences l|" };
    for (const QString& text : atTheEdge) {
        EXPECT_TRUE(cutTokens(lineAt(text, 0.6, 1.0)).isEmpty()) << text.toStdString() << " at the right edge";
        EXPECT_TRUE(cutTokens(lineAt(text, 0.0, 0.4)).isEmpty()) << text.toStdString() << " at the left edge";
    }
    // Past a short word at the left edge, only a whole key's worth is taken: no commit id, no pod.
    for (const QString& text : { "mit 4f2a9c1e8b7d6a5f4e3d2c1b0a9f8e7d6c5b4a3f", "ngres api-gateway-7f9c8d6b5-x2kqp 1/1", "ee Settings2026" })
        EXPECT_TRUE(cutTokens(lineAt(text, 0.0, 0.5)).isEmpty()) << text.toStdString() << " at the left edge";
    // A shell's prompt is no address and no key, cut or not; an address followed by a colon is one.
    for (const QString& text : { "ingrid@devbox:~$", "ls dev@pod-7f9c2:~$", "root@web01:/var/log#" }) {
        EXPECT_TRUE(cutTokens(lineAt(text, 0.6, 1.0)).isEmpty()) << text.toStdString() << " at the right edge";
        EXPECT_TRUE(cutTokens(lineAt(text, 0.0, 0.4)).isEmpty()) << text.toStdString() << " at the left edge";
    }
    EXPECT_EQ(cutTokens(lineAt("ssh ingrid@devbox.example.org:~", 0.6, 1.0)),
        (Found { { RedactionKind::email, "ingrid@devbox.example.org:~" } }));
    EXPECT_EQ(detectSensitiveText({ lineAt("omar@corp.example.net:~/src$ ls", 0.3, 0.8) }).count(RedactionKind::email), 1u);
    // A masked address at the edge is as masked as anywhere.
    EXPECT_TRUE(detectSensitiveText({ lineAt("user=j**n@exa", 0.7, 1.0) }).empty());
}

// Terminal window shots, whose text starts two pixels from the image's edges: prompts, pod names,
// device paths and git's output stand whole there and are left alone; only the planted secrets
// are hidden.
TEST(EdgeCutTokens, TerminalTextABordersWidthInIsNotCut)
{
    QList<SheetLine> lines {
        { "ingrid@devbox:~$ kubectl get pods -n payments" },
        { "api-gateway-7f9c8d6b5-x2kqp     1/1   Running   0   3d" },
        { "worker-5d4b9c7f8-qz7lm          1/1   Running   2   9h" },
        { "dev@pod-7f9c2:~$ df -h" },
        { "/dev/nvme0n1p1   468G  212G  233G  48% /" },
        { "root@web01:/var/log# git status" },
        { "modified:   src/vision/EdgeInk.cpp" },
        { "deleted:    tests/data/old-shots.tar" },
        { "Author: Omar Silva <omar.silva@corp.example.net>" },
        { "export OPENAI_API_KEY=sk-a1B2c3D4e5F6g7H8i9J0kLmN" },
        { "PING 10.254.48.125 56(84) bytes of data" },
        { "tobias@buildhost:~/src$ lsblk" },
        // Rows that run to the right border.
        { "NAME READY payments-api-6d8f7b9c4-lk2jx", 0, 0, true },
        { "mounted on /dev/nvme0n1p1", 0, 0, true },
        { "ingrid@devbox:~$", 0, 0, true },
        { "email: priya.laurent@hooli.com", 0, 0, true },
    };
    const QList<std::pair<QString, int>> faces { { "DejaVu Sans Mono", 13 }, { "Liberation Mono", 13 }, { "Hack", 12 },
        { "Inconsolata", 14 } };
    for (const auto& [family, size] : faces) {
        for (const qreal scale : { 1.0, 2.0 }) {
            for (const ShotTheme theme : { ShotTheme::light, ShotTheme::dark }) {
                SheetRecipe recipe { family, size, scale, theme, 520, lines };
                recipe.border = 2;
                recipe.lineSpacing = 1.25;
                const GeneratedShot shot = generateSheet(recipe);
                const std::string name = shot.name.toStdString();
                ASSERT_EQ(shot.planted.size(), 4) << name;
                ASSERT_TRUE(shot.cut.isEmpty()) << name;
                const TextRecognition r = recognizer().recognize(shot.image);
                ASSERT_TRUE(r.ok) << name;
                const DetectionResult result = detectSensitiveText(r.lines);
                const DetectionScore score = scoreDetections(shot, result);
                for (const auto& [kind, box] : score.falseDetections)
                    ADD_FAILURE() << name << ": " << rawValue(kind).toStdString() << " blurred over"
                                  << readOver(r, box, shot.image.size()).toStdString();
                for (const PlantedItem& item : score.missed)
                    ADD_FAILURE() << name << ": " << item.text.toStdString() << " missed, read:"
                                  << readOver(r, QRectF(item.box), shot.image.size()).toStdString();
            }
        }
    }
}

// Crops whose left or right edge cuts a quarter, a third or half into a key, a card number, a
// phone number, an IP address or an address, read by the application's own recogniser: every
// remnant worth hiding is covered to the edge, and nothing else is blurred.
TEST(EdgeCutTokens, EveryRemnantOfItemsCutByTheEdgeIsHidden)
{
    struct Item {
        QString text, before, after;
    };
    // Phone numbers are found alone on their line.
    const QList<Item> items {
        { "AKIAQPERVDJREHDMFYFF", "key ", " rotated" },
        { "AKIAHSWTFKOYYORXVGUW", "id ", " ok" },
        { "sk-8p5tx0iKY260XEkWrZcuqwnJDAw0LmQ2xT7vB9", "token ", " set" },
        { "4556 7375 8689 9855", "Card ", " charged" },
        { "5500-0000-0000-0004", "card ", " on file" },
        { "(212) 761-0478", "", "" },
        { "+1 650-555-0158", "", "" },
        { "212.761.0478", "", "" },
        { "10.254.48.125", "host ", " is up" },
        { "olivia.bell@contoso.org", "reply to ", " soon" },
    };
    QList<SheetLine> lines;
    for (const Item& item : items) {
        for (const double share : { 0.25, 1.0 / 3, 0.5 }) {
            const int chars = std::max(1, int(std::lround(share * item.text.size())));
            lines.append({ item.text + item.after, chars, 0 });
            lines.append({ item.before + item.text, 0, chars });
        }
    }
    lines.append({ "Order 12345678 shipped on 2024-04-25" });
    const QList<std::pair<QString, int>> faces { { "DejaVu Sans", 15 }, { "DejaVu Sans Mono", 14 }, { "Liberation Sans", 15 },
        { "Hack", 13 } };
    int remnants = 0;
    for (const auto& [family, size] : faces) {
        for (const qreal scale : { 1.0, 2.0 }) {
            for (const ShotTheme theme : { ShotTheme::light, ShotTheme::dark }) {
                const GeneratedShot shot = generateSheet({ family, size, scale, theme, 700, lines });
                const std::string name = shot.name.toStdString();
                const TextRecognition r = recognizer().recognize(shot.image);
                ASSERT_TRUE(r.ok) << name;
                const DetectionResult result = detectSensitiveText(r.lines);
                for (const PlantedItem& item : shot.cut) {
                    if (!worthHiding(item))
                        continue;
                    ++remnants;
                    const QList<QRect> uncovered = uncoveredByAny(shot, item, result);
                    EXPECT_TRUE(uncovered.isEmpty()) << name << ": " << rawValue(item.kind).toStdString() << " \""
                                                     << item.text.toStdString() << "\" has " << uncovered.size()
                                                     << " glyphs readable, read:"
                                                     << readOver(r, QRectF(item.box), shot.image.size()).toStdString();
                }
                for (const auto& [kind, box] : scoreDetections(shot, result).falseDetections) {
                    // A remnant too short to count may be hidden as well, under another kind.
                    const auto overCut = std::any_of(shot.cut.begin(), shot.cut.end(),
                        [&](const PlantedItem& i) { return box.intersects(QRectF(i.box)); });
                    if (!overCut)
                        ADD_FAILURE() << name << ": " << rawValue(kind).toStdString() << " blurred over"
                                      << readOver(r, box, shot.image.size()).toStdString();
                }
            }
        }
    }
    EXPECT_EQ(remnants, 16 * 49);
}
