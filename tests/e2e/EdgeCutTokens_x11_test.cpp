// A screenshot whose edges cut through a card number and an access key, saved into the folder the
// real application watches: the panel counts both as hidden, and the PNG it copies shows neither,
// while the rest of the shot still reads. Screen and clipboard are read as a user would see them.
#include "support/PanelTexts.h"
#include "support/RunningApp.h"
#include "support/Wait.h"
#include "vision/TesseractTextRecognizer.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QString readText(TextRecognizer& reader, const QImage& image)
{
    QStringList lines;
    for (const RecognizedLine& line : reader.recognize(image).lines)
        lines.append(line.text);
    return lines.join(u'\n');
}

} // namespace

TEST(EdgeCutTokens, ItemsCutByTheShotsEdgeAreHiddenInTheCopiedShot)
{
    QImage shot(1600, 1000, QImage::Format_RGB32);
    shot.fill(QColor(246, 246, 248));
    {
        QPainter p(&shot);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(30);
        p.setFont(font);
        p.setPen(QColor(30, 30, 34));
        const QFontMetrics fm(font);
        // The right edge cuts the card's last group in its first digit, the left edge the key's
        // fifth character: twelve digits and fifteen characters of the key show whole, too few for
        // either's pattern.
        const QString card = QStringLiteral("Card on file 4111 1111 1111 1111");
        p.drawText(1600 - fm.horizontalAdvance(card.left(card.size() - 4)) - fm.horizontalAdvance(u'1') / 2, 300, card);
        const QString key = QStringLiteral("AKIAIOSFODNN7EXAMPLE rotated today");
        p.drawText(-fm.horizontalAdvance(key.left(4)) - fm.horizontalAdvance(u'I') / 2, 450, key);
        p.drawText(360, 600, QStringLiteral("Meeting moved to Thursday afternoon"));
    }
    TesseractTextRecognizer reader(2);
    // As drawn, both items are readable in part.
    const QString before = readText(reader, shot);
    ASSERT_TRUE(before.contains(QStringLiteral("4111 1111 1111"))) << before.toStdString();
    ASSERT_TRUE(before.contains(QStringLiteral("OSFODNN7EXAMPLE"))) << before.toStdString();

    RunningApp app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QString incoming = QDir::homePath() + QStringLiteral("/.incoming.png");
    ASSERT_TRUE(shot.save(incoming, "PNG"));
    ASSERT_TRUE(QFile::rename(incoming, RunningApp::screenshotFolder() + QStringLiteral("/Screenshot from 2026-12-08 09-15-00.png")));

    QImage copied;
    ASSERT_TRUE(waitUntil([&] { return !(copied = Desktop::clipboardPng()).isNull() && copied.width() > shot.width(); }, 20000))
        << app.log().toStdString();
    QString panel;
    // Read again until the dropping panel has settled: under the sanitizers its count was once read
    // apart from the words while it moved.
    waitUntil([&] { return (panel = panelTexts(reader)).contains(QStringLiteral("2 items blurred")); }, 4000);
    EXPECT_TRUE(panel.contains(QStringLiteral("2 items blurred"))) << panel.toStdString();

    const QString after = readText(reader, copied);
    EXPECT_TRUE(after.contains(QStringLiteral("Thursday"))) << after.toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("1111"))) << after.toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("EXAMPLE"))) << after.toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("FODNN"))) << after.toStdString();
    EXPECT_TRUE(app.isRunning());
}

// A terminal's window shot, its text two pixels from the image's edges as xterm draws it: the
// panel counts only the two secrets as blurred, and the prompts, pod names and device paths still
// read in the PNG it copies.
TEST(EdgeCutTokens, TextABordersWidthFromAWindowShotsEdgeIsLeftReadable)
{
    const QStringList rows {
        "dev@pod-7f9c2:~$ kubectl get pods",
        "api-gateway-7f9c8d6b5-x2kqp   1/1   Running",
        "worker-5d4b9c7f8-qz7lm        1/1   Running",
        "root@web01:~# df -h /dev/nvme0n1p1",
        "/dev/nvme0n1p1   468G  212G  233G  48%",
        "modified:   src/vision/EdgeInk.cpp",
        "export OPENAI_API_KEY=sk-a1B2c3D4e5F6g7H8i9J0kLmN",
        "Author: Omar Silva <omar.silva@corp.example.net>",
        "dev@pod-7f9c2:~$",
    };
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(15);
    const QFontMetrics fm(font);
    QImage shot(2 + fm.horizontalAdvance(rows.at(6)) + 40, 2 + fm.height() * int(rows.size()) + 2, QImage::Format_RGB32);
    shot.fill(QColor(0x1e1e1e));
    {
        QPainter p(&shot);
        p.setFont(font);
        p.setPen(QColor(0xd0d0d0));
        for (int i = 0; i < rows.size(); ++i)
            p.drawText(2, 2 + fm.height() * i + fm.ascent(), rows.at(i));
        // A status line that runs to the right border.
        const QString status = QStringLiteral("payments-api-6d8f7b9c4-lk2jx");
        p.drawText(shot.width() - 2 - fm.horizontalAdvance(status), 2 + fm.height() * int(rows.size() - 1) + fm.ascent(), status);
    }
    TesseractTextRecognizer reader(2);

    RunningApp app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QString incoming = QDir::homePath() + QStringLiteral("/.incoming.png");
    ASSERT_TRUE(shot.save(incoming, "PNG"));
    ASSERT_TRUE(QFile::rename(incoming, RunningApp::screenshotFolder() + QStringLiteral("/Screenshot from 2026-12-08 09-20-00.png")));

    QImage copied;
    ASSERT_TRUE(waitUntil([&] { return !(copied = Desktop::clipboardPng()).isNull() && copied.width() > shot.width(); }, 20000))
        << app.log().toStdString();
    QString panel;
    // The panel is read off the screen: a read that drops the count is read again.
    waitUntil([&] { return (panel = panelTexts(reader)).contains(QStringLiteral("2 items blurred")); }, 6000);
    EXPECT_TRUE(panel.contains(QStringLiteral("2 items blurred"))) << panel.toStdString();

    const QString after = readText(reader, copied);
    for (const QString harmless : { "pod-7f9c2", "gateway", "worker", "/dev/nvme", "modified", "payments" })
        EXPECT_TRUE(after.contains(harmless)) << harmless.toStdString() << " blurred:\n" << after.toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("a1B2c3"))) << after.toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("corp.example"))) << after.toStdString();
    EXPECT_TRUE(app.isRunning());
}
