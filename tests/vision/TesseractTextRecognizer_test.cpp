#include "vision/TesseractTextRecognizer.h"

#include "core/Log.h"
#include "screens/RealShots.h"
#include "screens/ScreenshotGenerator.h"
#include "support/Wait.h"
#include "vision/Grain.h"
#include "vision/SensitiveTextDetector.h"
#include "vision/TextLineFinder.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QThreadPool>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <optional>

namespace {

// The application's own recogniser, warm.
TextRecognizer& recognizer()
{
    static const bool warm = (TextRecognizer::shared().warmUp(), true);
    Q_UNUSED(warm);
    return TextRecognizer::shared();
}

QImage textImage(QSize size, const QList<std::pair<QPoint, QString>>& runs, int pixels = 13,
    const QString& family = QStringLiteral("DejaVu Sans"))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont f(family);
    f.setPixelSize(pixels);
    p.setFont(f);
    p.setPen(QColor(0x1d1d1f));
    for (const auto& [at, text] : runs)
        p.drawText(at, text);
    return image;
}

QStringList texts(const TextRecognition& r)
{
    QStringList out;
    for (const RecognizedLine& line : r.lines)
        out << line.text;
    return out;
}

} // namespace

TEST(TesseractTextRecognizer, ReadsLinesExactlyWithABoxPerCharacter)
{
    const QImage image = textImage({ 640, 120 }, { { { 20, 30 }, QStringLiteral("jane.doe@example.com") },
                                                     { { 20, 60 }, QStringLiteral("4111 1111 1111 1111") },
                                                     { { 20, 90 }, QStringLiteral("token_9f8e7d6c5b4a39281706f5e4d3c2b1a0") } });
    const TextRecognition r = recognizer().recognize(image);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(texts(r), (QStringList { "jane.doe@example.com", "4111 1111 1111 1111",
                            "token_9f8e7d6c5b4a39281706f5e4d3c2b1a0" }));
    for (const RecognizedLine& line : r.lines) {
        ASSERT_EQ(line.charBoxes.size(), line.text.size());
        for (qsizetype i = 0; i < line.text.size(); ++i) {
            EXPECT_EQ(line.charBoxes[i].isEmpty(), line.text[i] == u' ');
            if (!line.charBoxes[i].isEmpty()) {
                EXPECT_TRUE(line.box.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(line.charBoxes[i]));
            }
        }
        // Characters run left to right inside the line, in image fractions.
        EXPECT_LT(line.charBoxes.first().center().x(), line.charBoxes.last().center().x());
        EXPECT_GT(line.box.left(), 0.02);
        EXPECT_LT(line.box.right(), 0.8);
    }
}

TEST(TesseractTextRecognizer, ALabelAndItsFieldAreSeparateLinesSoTheAnchoredPhoneMatches)
{
    const QImage image = textImage({ 600, 50 }, { { { 20, 30 }, QStringLiteral("Phone") }, { { 240, 30 }, QStringLiteral("(415) 555-0132") } });
    const TextRecognition r = recognizer().recognize(image);
    EXPECT_EQ(texts(r), (QStringList { "Phone", "(415) 555-0132" }));
    const DetectionResult result = detectSensitiveText(r.lines);
    ASSERT_EQ(result.count(RedactionKind::phone), 1u);
    const QRectF phone = result.at(RedactionKind::phone).first();
    EXPECT_GT(phone.left() * 600, 230);
    EXPECT_LT(phone.right() * 600, 370);
}

// Light and dark themes, coloured bubbles, selected rows, status bars, 1x and 2x.
TEST(TesseractTextRecognizer, FindsThePlantedItemsOfGeneratedScreenshotsOverTheirPixels)
{
    const QList<ShotRecipe> all = standardShotRecipes();
    const QStringList wanted { "settings-light-1x", "chat-dark-2x", "table-light-1x", "terminal-dark-1x", "mail-dark-2x",
        "code-light-1x" };
    for (const ShotRecipe& recipe : all) {
        const QString name = shotName(recipe);
        if (std::none_of(wanted.begin(), wanted.end(), [&](const QString& w) { return name.startsWith(w); }))
            continue;
        const GeneratedShot shot = generateShot(recipe);
        const TextRecognition r = recognizer().recognize(shot.image);
        ASSERT_TRUE(r.ok) << name.toStdString();
        const DetectionScore s = scoreDetections(shot, detectSensitiveText(r.lines));
        const qsizetype planted = s.found.size() + s.missed.size();
        EXPECT_GE(planted, 8) << name.toStdString();
        EXPECT_GE(s.found.size(), 0.9 * planted) << name.toStdString() << ": " << s.found.size() << " of " << planted;
        EXPECT_LE(s.falseDetections.size(), 1) << name.toStdString();
    }
}

// Text on saturated fills as chat apps, tag lists and tables draw it, at 1x: a card number and a
// dotted phone number in bright teal bubbles with dark text, and badges side by side in several
// fills with light and dark text, on a light and on a dark page. A phone number alone on its badge
// is alone in its line, though the badge beside it stands close.
TEST(TesseractTextRecognizer, FindsItemsOnSaturatedFills)
{
    for (const QColor& background : { QColor(Qt::white), QColor(0x1e1e1e) }) {
        QImage image(760, 170, QImage::Format_RGB32);
        image.fill(background);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(14);
        const auto fill = [&](const QRect& r, const QColor& colour, int radius) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawRoundedRect(r, radius, radius);
        };
        const auto text = [&](QPoint at, const QString& t, const QColor& colour, const QFont& font) {
            p.setFont(font);
            p.setPen(colour);
            p.drawText(at, t);
        };
        fill(QRect(20, 14, 190, 32), QColor(0x2dd4bf), 16);
        text({ 34, 35 }, QStringLiteral("4929 1873 0012 5563"), QColor(0x0b2f2a), f);
        fill(QRect(20, 54, 150, 32), QColor(0x2dd4bf), 16);
        text({ 34, 75 }, QStringLiteral("+1.203.247.1866"), QColor(0x0b2f2a), f);
        QFont small = f;
        small.setPixelSize(11);
        small.setBold(true);
        struct Badge {
            QColor fill, ink;
            QString text;
        };
        const Badge badges[] = { { QColor(0x7c3aed), Qt::white, "10.104.213.108" }, { QColor(0xfacc15), QColor(0x1f2328), "(842) 272-6764" },
            { QColor(0x15803d), Qt::white, "$2,863.45" }, { QColor(0xf97316), background, "dana.smith@corp.io" } };
        int x = 20;
        for (const Badge& b : badges) {
            const QRect r(x, 110, QFontMetrics(small).horizontalAdvance(b.text) + 16, 16);
            fill(r, b.fill, 8);
            text({ x + 8, 122 }, b.text, b.ink, small);
            x = r.right() + 7;
        }
        p.end();
        const TextRecognition r = recognizer().recognize(image);
        ASSERT_TRUE(r.ok);
        const DetectionResult found = detectSensitiveText(r.lines);
        const std::string name = background.name().toStdString() + ": " + texts(r).join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(found.count(RedactionKind::card), 1u) << name;
        EXPECT_EQ(found.count(RedactionKind::ip), 1u) << name;
        EXPECT_EQ(found.count(RedactionKind::money), 1u) << name;
        EXPECT_EQ(found.count(RedactionKind::email), 1u) << name;
        ASSERT_EQ(found.count(RedactionKind::phone), 1u) << name;
        EXPECT_EQ(found.at(RedactionKind::phone).size(), 2) << name;
    }
}

TEST(TesseractTextRecognizer, BadInputEndsQuicklyWithoutText)
{
    EXPECT_FALSE(recognizer().recognize(QImage()).ok);

    QImage transparent(800, 600, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    QImage single(3000, 2000, QImage::Format_RGB32);
    single.fill(QColor(0x2f6fde));
    QImage enormous(20000, 20000, QImage::Format_Grayscale8);
    enormous.fill(200);
    const QImage cases[] = { QImage(1, 1, QImage::Format_RGB32), transparent, single, enormous };
    for (const QImage& image : cases) {
        QElapsedTimer timer;
        timer.start();
        const TextRecognition r = recognizer().recognize(image);
        EXPECT_TRUE(r.ok) << image.width();
        EXPECT_TRUE(r.lines.isEmpty()) << image.width();
        EXPECT_LT(timer.elapsed(), 20000) << image.width();
    }
}

TEST(TesseractTextRecognizer, ForeignScriptsEmojiNoiseAndVeryLongLinesStayBounded)
{
    QString longLine;
    for (int i = 0; i < 60; ++i)
        longLine += QStringLiteral("segment%1 a@b.co ").arg(i);
    const QImage mixed = textImage({ 9000, 90 }, { { { 10, 25 }, QStringLiteral(u"Привет мир 你好世界 مرحبا 😀🎉 jane@acme.io") },
                                                  { { 10, 60 }, longLine } });
    QImage noise(1200, 900, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            reinterpret_cast<QRgb*>(noise.scanLine(y))[x] = 0xff000000 | random.generate();
    for (const QImage& image : { mixed, noise }) {
        QElapsedTimer timer;
        timer.start();
        const TextRecognition r = recognizer().recognize(image);
        EXPECT_TRUE(r.ok);
        EXPECT_LT(timer.elapsed(), 30000);
    }
    const TextRecognition r = recognizer().recognize(mixed);
    const DetectionResult result = detectSensitiveText(r.lines);
    ASSERT_TRUE(result.count(RedactionKind::email));
    EXPECT_GE(result.at(RedactionKind::email).size(), 50); // most of the long line's addresses
}

TEST(TesseractTextRecognizer, ConcurrentRecognitionsAgree)
{
    const GeneratedShot shot = generateShot(standardShotRecipes().at(4)); // settings, light, 1x
    auto first = QtConcurrent::run([&] { return texts(recognizer().recognize(shot.image)); });
    auto second = QtConcurrent::run([&] { return texts(recognizer().recognize(shot.image)); });
    EXPECT_EQ(first.result(), second.result());
    EXPECT_GT(first.result().size(), 20);
}

TEST(TesseractTextRecognizer, TheSharedRecognizerDeliversADetectionOnTheMainThread)
{
    TextRecognizer::warmUpSharedInBackground();
    const QImage image = textImage({ 500, 60 }, { { { 20, 35 }, QStringLiteral("Server 192.168.10.24") } });
    QObject receiver;
    std::optional<DetectionResult> got;
    runSensitiveTextDetection(image, &receiver, [&](DetectionOutcome r) { got = std::move(r.found); });
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }, 30000));
    ASSERT_EQ(got->size(), 1u);
    EXPECT_EQ(got->at(RedactionKind::ip).size(), 1);
    QThreadPool::globalInstance()->waitForDone(); // the warm-up, before the engines are released at exit
}

// Monospaced text: narrow glyphs leave wide gaps that are no blanks, and blanks between digit
// groups are as narrow as a digit.
TEST(TesseractTextRecognizer, BlanksFollowThePixelsInMonospacedText)
{
    const QImage image = textImage({ 900, 110 }, { { { 20, 30 }, QStringLiteral("export KEY=sk-a1B2c3D4e5F6g7H8i9J0") },
                                                     { { 20, 62 }, QStringLiteral("ssh deploy@10.0.4.17 -p 22") },
                                                     { { 20, 94 }, QStringLiteral("1111 1111 1111 1111") } },
        14, QStringLiteral("DejaVu Sans Mono"));
    const TextRecognition r = recognizer().recognize(image);
    EXPECT_EQ(texts(r), (QStringList { "export KEY=sk-a1B2c3D4e5F6g7H8i9J0", "ssh deploy@10.0.4.17 -p 22",
                            "1111 1111 1111 1111" }));
}

TEST(TesseractTextRecognizer, AMissingModelIsAFailureNotAnEmptyPage)
{
    TesseractTextRecognizer broken(1, QStringLiteral("/nonexistent/tessdata"));
    const QImage image = textImage({ 300, 40 }, { { { 10, 25 }, QStringLiteral("jane@acme.io") } });
    const TextRecognition r = broken.recognize(image);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "the English model for Tesseract is missing: no file /nonexistent/tessdata/eng.traineddata");
    // Without an engine even a page without text was not checked.
    EXPECT_FALSE(broken.recognize(textImage({ 300, 40 }, {})).ok);
    EXPECT_EQ(broken.engineCount(), 0);
    // With one, a page without text is no failure.
    EXPECT_TRUE(recognizer().recognize(textImage({ 300, 40 }, {})).ok);

    // A folder that has a file of that name which is no model: Tesseract's own refusal.
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("eng.traineddata")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a model");
    junk.close();
    TesseractTextRecognizer damaged(1, dir.path());
    const TextRecognition d = damaged.recognize(image);
    EXPECT_FALSE(d.ok);
    EXPECT_TRUE(d.error.startsWith("Tesseract could not load its English model")) << d.error.toStdString();
}

// A page part that cannot be read fails the whole check, as a missing model does, instead of
// passing for a part without text. Here the model goes away once one engine has loaded (a package
// upgrade under a running program): while that engine reads one strip of a busy page, the strips
// read beside it can have none. The page gives the line finder nothing, so only strips are read.
TEST(TesseractTextRecognizer, AStripThatCannotBeReadFailsTheCheck)
{
    const QStringList installed = QDir(QStringLiteral("/usr/share/tesseract-ocr")).entryList({ QStringLiteral("*") }, QDir::Dirs | QDir::NoDotAndDotDot);
    QString model = qEnvironmentVariable("TESSDATA_PREFIX") + QStringLiteral("/eng.traineddata");
    for (const QString& version : installed)
        if (!QFileInfo(model).isFile())
            model = QStringLiteral("/usr/share/tesseract-ocr/%1/tessdata/eng.traineddata").arg(version);
    ASSERT_TRUE(QFileInfo(model).isFile()) << model.toStdString();
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("eng.traineddata"));
    ASSERT_TRUE(QFile::copy(model, copy));

    QImage busy(1000, 2400, QImage::Format_RGB32);
    {
        QPainter p(&busy);
        QRandomGenerator random(11);
        for (int y = 0; y < busy.height(); y += 3)
            for (int x = 0; x < busy.width(); x += 3) {
                const int v = 120 + int(random.bounded(90));
                p.fillRect(x, y, 3, 3, QColor(v, v - 20, 90 + int(random.bounded(60))));
            }
    }
    ASSERT_TRUE(findTextLines(smoothGrain(busy)).isEmpty());

    TesseractTextRecognizer own(3, dir.path());
    // With its model the page reads, as nothing; one engine is loaded for a blank page.
    ASSERT_TRUE(own.recognize(textImage({ 300, 40 }, {})).ok);
    ASSERT_EQ(own.engineCount(), 1);
    ASSERT_TRUE(QFile::remove(copy));

    QObject receiver;
    std::optional<DetectionOutcome> outcome;
    runSensitiveTextDetection(busy, &receiver, [&](DetectionOutcome o) { outcome = std::move(o); }, own);
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, 60000));
    EXPECT_TRUE(outcome->didFail()) << outcome->why.toStdString();
    EXPECT_EQ(outcome->why, QStringLiteral("the English model for Tesseract is missing: no file ") + copy);
    EXPECT_TRUE(outcome->found.empty());
}

// The engine takes no image more than 32767 pixels across: a page wider than that is read scaled
// down, and a very long line less enlarged, rather than failing for a part it cannot take.
TEST(TesseractTextRecognizer, PagesAndLinesWiderThanTheEngineTakesAreRead)
{
    QImage wide(34000, 160, QImage::Format_RGB32);
    wide.fill(QColor(0xf4f4f4));
    {
        QPainter p(&wide);
        QRandomGenerator random(5);
        // A busy strip, so the whole page is read as well as its lines.
        for (int x = 0; x < 6000; x += 3)
            for (int y = 0; y < 160; y += 3)
                p.fillRect(x, y, 3, 3, QColor(120 + int(random.bounded(90)), 100, 90 + int(random.bounded(60))));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(22);
        p.setFont(f);
        p.setPen(QColor(0x1d1d1f));
        QString line = QStringLiteral("owner jane.doe@example.com");
        while (line.size() < 1400)
            line += QStringLiteral(" ticket 4821 resolved");
        p.drawText(QPoint(8000, 90), line);
    }
    const TextRecognition r = recognizer().recognize(wide);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(detectSensitiveText(r.lines).count(RedactionKind::email), 1u) << texts(r).join(u'\n').left(200).toStdString();
}

// The engine that loads at start reports a missing model then, once; recognitions after it fail
// with the same reason and add no line.
TEST(TesseractTextRecognizer, AMissingModelFoundAtStartIsLoggedOnce)
{
    noteRecognitionSucceeded();
    QStringList lines;
    QMutex lock;
    setLogSink([&](const QString& line) {
        QMutexLocker locker(&lock);
        lines.append(line);
    });
    {
        TesseractTextRecognizer broken(1, QStringLiteral("/nonexistent/start"));
        broken.warmUp();
        for (int shot = 0; shot < 3; ++shot) {
            const TextRecognition r = broken.recognize(textImage({ 200, 40 }, {}));
            ASSERT_FALSE(r.ok);
            logRecognitionFailure(r.error); // as the detector does for each shot
        }
    }
    setLogSink({});
    noteRecognitionSucceeded();
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.first(),
        "Lumaforge: text recognition failed: the English model for Tesseract is missing: no file /nonexistent/start/eng.traineddata");
}

TEST(TesseractTextRecognizer, TransparentAndOversizedPagesKeepTheirGeometry)
{
    // Text on a transparent shot (a window with its shadow) reads as if on white.
    QImage transparent(400, 60, QImage::Format_ARGB32_Premultiplied);
    transparent.fill(Qt::transparent);
    {
        QPainter p(&transparent);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPoint(200, 35), QStringLiteral("10.1.2.3"));
    }
    TextRecognition r = recognizer().recognize(transparent);
    ASSERT_EQ(texts(r), QStringList { "10.1.2.3" });
    EXPECT_NEAR(r.lines[0].box.left(), 0.5, 0.02);

    // White text on a transparent layer would vanish on white.
    for (const QImage::Format format : { QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32 }) {
        QImage light(400, 60, format);
        light.fill(Qt::transparent);
        QPainter p(&light);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(QColor(0xf4f4f4));
        p.drawText(QPoint(40, 35), QStringLiteral("jane@acme.io"));
        p.end();
        EXPECT_EQ(texts(recognizer().recognize(light)), QStringList { "jane@acme.io" }) << format;
    }

    // A window shot: an opaque panel inside a transparent margin with a soft shadow. Text close to
    // the panel's edge reads on a light panel and on a dark one: the flattened margin must not make
    // an edge that swamps it.
    for (const bool dark : { false, true }) {
        QImage window(520, 150, QImage::Format_ARGB32_Premultiplied);
        window.fill(Qt::transparent);
        QPainter p(&window);
        for (int k = 0; k < 16; ++k)
            p.fillRect(QRect(30 - k, 30 - k, 460 + 2 * k, 90 + 2 * k), QColor(0, 0, 0, 40 - 2 * k));
        p.fillRect(QRect(30, 30, 460, 90), dark ? QColor(0x202020) : QColor(0xf6f6f6));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(dark ? QColor(0xe0e0e0) : QColor(0x202020));
        p.drawText(QPoint(34, 46), QStringLiteral("jane@acme.io"));
        p.drawText(QPoint(380, 115), QStringLiteral("10.1.2.3"));
        p.end();
        EXPECT_EQ(texts(recognizer().recognize(window)), (QStringList { "jane@acme.io", "10.1.2.3" })) << (dark ? "dark" : "light");
    }

    // Past the pixel budget the page is scaled down, and fractions still point at the text.
    const QImage big = textImage({ 7000, 4000 }, { { { 5250, 3000 }, QStringLiteral("Contact jane.doe@example.com") } }, 40);
    r = recognizer().recognize(big);
    const DetectionResult result = detectSensitiveText(r.lines);
    ASSERT_EQ(result.count(RedactionKind::email), 1u);
    const QRectF email = result.at(RedactionKind::email).first();
    EXPECT_NEAR(email.left() * 7000, 5250 + 170, 60);
    EXPECT_NEAR(email.center().y() * 4000, 2990, 30);
}

// A window shot as desktop tools save one: the opaque window, its top corners rounded, in a
// transparent margin with a soft shadow that falls a little lower than it rises. The margin must
// not change what is found, nor where: shots of terminals and a page whose findings it changed.
TEST(TesseractTextRecognizer, AWindowShotsMarginChangesNothingFound)
{
    const auto windowShot = [](const QImage& content, int margin) {
        QImage shot(content.width() + 2 * margin, content.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::transparent);
        QPainter p(&shot);
        p.setRenderHint(QPainter::Antialiasing);
        for (int k = margin; k > 0; --k)
            p.fillRect(QRect(margin - k, margin - k + k / 3, content.width() + 2 * k, content.height() + 2 * k),
                QColor(0, 0, 0, 15 * (margin - k) / margin));
        QPainterPath window;
        window.setFillRule(Qt::WindingFill);
        window.addRoundedRect(QRectF(margin, margin, content.width(), content.height()), 8, 8);
        window.addRect(QRectF(margin, margin + 8, content.width(), content.height() - 8));
        p.setClipPath(window.simplified());
        p.drawImage(margin, margin, content);
        return shot;
    };
    const QStringList wanted { "xterm-dark-2x-39", "urxvt-dark-1x-46", "b-xterm-dark-1x-38", "chromium-sheet-light-1x-17" };
    int seen = 0;
    for (const QString& layout : realShotLayouts(QStringLiteral("tuning"))) {
        if (std::none_of(wanted.begin(), wanted.end(), [&](const QString& w) { return layout.endsWith(u'/' + w + ".layout.json"); }))
            continue;
        ++seen;
        const QImage content = loadRealShot(layout).shot.image;
        const std::string name = QFileInfo(layout).fileName().toStdString();
        const int margin = 48;
        const QImage shot = windowShot(content, margin);
        const DetectionResult alone = detectSensitiveText(recognizer().recognize(content).lines);
        const DetectionResult framed = detectSensitiveText(recognizer().recognize(shot).lines);
        ASSERT_FALSE(alone.empty()) << name;
        ASSERT_EQ(framed.size(), alone.size()) << name;
        for (const auto& [kind, boxes] : alone) {
            ASSERT_EQ(framed.count(kind), 1u) << name;
            const QList<QRectF>& other = framed.at(kind);
            ASSERT_EQ(other.size(), boxes.size()) << name << ' ' << rawValue(kind).toStdString();
            for (qsizetype i = 0; i < boxes.size(); ++i) {
                // In the window's pixels: the same place, within a pixel.
                const QRectF a(boxes[i].x() * content.width(), boxes[i].y() * content.height(), boxes[i].width() * content.width(),
                    boxes[i].height() * content.height());
                const QRectF b(other[i].x() * shot.width() - margin, other[i].y() * shot.height() - margin,
                    other[i].width() * shot.width(), other[i].height() * shot.height());
                EXPECT_NEAR(a.left(), b.left(), 1.0) << name;
                EXPECT_NEAR(a.top(), b.top(), 1.0) << name;
                EXPECT_NEAR(a.right(), b.right(), 1.0) << name;
                EXPECT_NEAR(a.bottom(), b.bottom(), 1.0) << name;
            }
        }
    }
    EXPECT_EQ(seen, wanted.size());
}

TEST(TesseractTextRecognizer, EnginesComeBackAfterBeingReleased)
{
    TesseractTextRecognizer own(1);
    const QImage image = textImage({ 300, 40 }, { { { 10, 25 }, QStringLiteral("$1,299.00") } });
    EXPECT_EQ(texts(own.recognize(image)), QStringList { "$1,299.00" });
    own.releaseIdleEngines();
    EXPECT_EQ(texts(own.recognize(image)), QStringList { "$1,299.00" });
}

// Shots pasted from elsewhere may come as JPEG: compression noise around the glyphs is no ink.
TEST(TesseractTextRecognizer, ReadsJpegCompressedShots)
{
    for (const ShotRecipe& recipe : standardShotRecipes()) {
        const QString name = shotName(recipe);
        if (!name.startsWith("mail-light-1x") && !name.startsWith("table-dark-2x"))
            continue;
        const GeneratedShot shot = generateShot(recipe);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(shot.image.save(&buffer, "JPEG", 75));
        const QImage decoded = QImage::fromData(jpeg, "JPEG");
        const DetectionScore s = scoreDetections(shot, detectSensitiveText(recognizer().recognize(decoded).lines));
        const qsizetype planted = s.found.size() + s.missed.size();
        EXPECT_GE(s.found.size(), 0.85 * planted) << name.toStdString() << ": " << s.found.size() << " of " << planted;
        EXPECT_LE(s.falseDetections.size(), 1) << name.toStdString();
    }
}

// A box that leaves the first or last character readable leaks the secret: every glyph of every
// found item lies inside one box of its kind, with a pixel to spare, whatever the font and zoom.
TEST(TesseractTextRecognizer, RedactionBoxesCoverEveryGlyphOfTheFoundItems)
{
    int checked = 0;
    for (const ShotRecipe& recipe : tuningShotRecipes()) {
        const QString name = shotName(recipe);
        if (!recipe.varied || recipe.seed % 3 != 0)
            continue;
        const GeneratedShot shot = generateShot(recipe);
        const DetectionResult result = detectSensitiveText(recognizer().recognize(shot.image).lines);
        for (const PlantedItem& item : scoreDetections(shot, result).found) {
            ++checked;
            const QList<QRect> uncovered = uncoveredGlyphs(shot, item, result);
            EXPECT_TRUE(uncovered.isEmpty()) << name.toStdString() << ' ' << item.text.toStdString() << ": "
                                             << uncovered.size() << " glyphs uncovered";
        }
    }
    EXPECT_GE(checked, 40);
}

// An item that throws must neither end the process from a worker nor free, by unwinding the
// caller, what the other workers still use: the loop stops, waits for them and rethrows.
TEST(TesseractTextRecognizer, AnExceptionInTheParallelLoopStopsItAfterEveryWorkerIsDone)
{
    TesseractTextRecognizer own(4);
    for (const int thrower : { 0, 3, 57 }) {
        std::atomic<int> running { 0 }, started { 0 };
        bool caught = false;
        try {
            // Many items, so that a worker stalled by a loaded machine cannot let the others run them all.
            own.parallelFor(2000, [&](int i) {
                ++started;
                ++running;
                QThread::usleep(200);
                --running;
                if (i == thrower)
                    throw std::runtime_error("bad line");
            });
        } catch (const std::runtime_error& e) {
            caught = std::string(e.what()) == "bad line";
        }
        EXPECT_TRUE(caught) << thrower;
        EXPECT_EQ(running.load(), 0) << thrower; // nobody still inside an item
        EXPECT_LT(started.load(), 2000) << thrower; // the rest was skipped
    }
    // The workers are still there for the next loop.
    std::atomic<int> done { 0 };
    own.parallelFor(50, [&](int) { ++done; });
    EXPECT_EQ(done.load(), 50);
}

// Text over a busy photo-like texture has no flat background for the line finder; the page is
// then read whole, and the address on it is still found.
TEST(TesseractTextRecognizer, TextOnABusyTextureIsReadFromTheWholePage)
{
    QImage image(900, 300, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            const int v = 120 + int(random.bounded(90));
            QPainter(&image).fillRect(x, y, 3, 3, QColor(v, v - 20, 90 + int(random.bounded(60))));
        }
    {
        QPainter p(&image);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(30);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0x111111));
        p.drawText(QPoint(40, 120), QStringLiteral("jane.doe@example.com"));
        p.drawText(QPoint(40, 220), QStringLiteral("Server 10.42.7.19"));
    }
    const DetectionResult result = detectSensitiveText(recognizer().recognize(image).lines);
    EXPECT_EQ(result.count(RedactionKind::email), 1u);
    EXPECT_EQ(result.count(RedactionKind::ip), 1u);
}

// Engines cost about ten megabytes each: one is loaded at start, the rest when work comes, and
// the spares go again in quiet spells. A recognition that starts while engines load waits for
// them instead of loading more, and never hangs on them.
TEST(TesseractTextRecognizer, LoadsEnginesOnDemandAndGivesSparesBack)
{
    TesseractTextRecognizer own(3);
    own.warmUpInBackground(1);
    own.warmUpInBackground(1); // already loading: nothing more
    EXPECT_EQ(own.engineCount(), 1);

    const QImage image = textImage({ 640, 160 }, { { { 20, 30 }, QStringLiteral("jane.doe@example.com") },
                                                     { { 20, 60 }, QStringLiteral("4111 1111 1111 1111") },
                                                     { { 20, 90 }, QStringLiteral("Meeting at noon") },
                                                     { { 20, 120 }, QStringLiteral("192.168.10.42") } });
    own.warmUpInBackground();
    const TextRecognition read = own.recognize(image);
    ASSERT_TRUE(read.ok);
    EXPECT_TRUE(texts(read).contains(QStringLiteral("jane.doe@example.com")));
    EXPECT_EQ(own.engineCount(), 4); // the three workers and the caller, no more

    own.warmUp(); // all four exist: only waits for loads still running
    own.releaseSpareEngines();
    EXPECT_EQ(own.engineCount(), 1);
    // Loaded again by the next recognition, concurrent ones included.
    const auto a = QtConcurrent::run([&] { return own.recognize(image); });
    const auto b = QtConcurrent::run([&] { return own.recognize(image); });
    EXPECT_EQ(texts(a.result()), texts(read));
    EXPECT_EQ(texts(b.result()), texts(read));
    EXPECT_LE(own.engineCount(), 8);
}

namespace {

void drawLines(QImage& image, QPoint at, int pixels, const QColor& colour, const QStringList& lines)
{
    QPainter p(&image);
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(pixels);
    p.setFont(f);
    p.setPen(colour);
    for (const QString& line : lines) {
        p.drawText(at, line);
        at.ry() += pixels * 2;
    }
}

} // namespace

// Grain around a flat window (a wallpaper) must not cost the window's small, dim text its edges,
// and small text under grain all over is still read, without reading grain as amounts.
TEST(TesseractTextRecognizer, ReadsSmallTextOnAndUnderGrain)
{
    QImage desktop(900, 360, QImage::Format_RGB32);
    desktop.fill(QColor(0x7a, 0x5c, 0x8e));
    desktop = withGrain(desktop, 12, 3);
    QPainter(&desktop).fillRect(QRect(200, 60, 560, 220), QColor(0x25, 0x27, 0x30));
    drawLines(desktop, { 216, 100 }, 11, QColor(0xa8, 0xac, 0xb4),
        { "$ curl -H 'X-Key: AKIAG3TJVJXRUMZJKWSB'", "$ ping 10.200.116.150", "mail kmoretti25@fabrikam.dev" });
    const DetectionResult onDesktop = detectSensitiveText(recognizer().recognize(desktop).lines);
    EXPECT_EQ(onDesktop.count(RedactionKind::apiKey), 1u);
    EXPECT_EQ(onDesktop.count(RedactionKind::ip), 1u);
    EXPECT_EQ(onDesktop.count(RedactionKind::email), 1u);

    QImage terminal(900, 200, QImage::Format_RGB32);
    terminal.fill(QColor(0x1e, 0x1f, 0x29));
    drawLines(terminal, { 16, 40 }, 12, QColor(0xc8, 0xcc, 0xd4),
        { "2024-05-27T20:09:41Z auth ok client=10.79.149.221", "2024-07-19T22:14:20Z notify noor+status@globex.com",
            "2024-07-26T10:43:47Z order 28315 total 1,862.91" });
    terminal = withGrain(terminal, 12, 4);
    const DetectionResult grainy = detectSensitiveText(recognizer().recognize(terminal).lines);
    EXPECT_EQ(grainy.count(RedactionKind::ip), 1u);
    EXPECT_EQ(grainy.count(RedactionKind::email), 1u);
    EXPECT_EQ(grainy.count(RedactionKind::money), 0u);
    EXPECT_EQ(grainy.count(RedactionKind::card), 0u);
}

// The engine often leaves an underscore out of monospaced text; its cell is then no blank, or an
// address would be found without its first part ("elena" left readable).
TEST(TesseractTextRecognizer, UnderscoresInMonospacedTextStayInTheirToken)
{
    QImage image(1200, 160, QImage::Format_RGB32);
    image.fill(QColor(0xfa, 0xfa, 0xfa));
    drawLines(image, { 20, 50 }, 28, QColor(0x6e, 0x76, 0x81), { "// contact elena_sharma@acme.io", "// owner victor_schmidt@mailbox.net" });
    const TextRecognition r = recognizer().recognize(image);
    const QString all = texts(r).join(u'\n');
    EXPECT_FALSE(all.contains(QStringLiteral("elena sharma"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("victor schmidt"))) << all.toStdString();
    const DetectionResult result = detectSensitiveText(r.lines);
    ASSERT_EQ(result.count(RedactionKind::email), 1u);
    ASSERT_EQ(result.at(RedactionKind::email).size(), 2);
    for (const QRectF& box : result.at(RedactionKind::email))
        EXPECT_LT(box.left() * image.width(), 20 + 11 * 17) << "the box starts at the address's first letter";
}

// Shots drawn by Chromium and a terminal (committed under tests/data/real-shots): a spreadsheet
// whose grid runs between the cells, an address whose @ the engine reads as letters, keys in a
// face with dotted zeros, a vendor prefix whose hyphens read as long dashes, a terminal face whose
// narrow glyphs leave a wide gap in a cell, rows of badges in many fills, some wrapped onto a
// second row that touches the first, addresses and dotted numbers in small print whose dot is lost
// at one size. The truth comes from the layout tightened to ink: every planted glyph lies inside
// the image and inside its item.
TEST(TesseractTextRecognizer, FindsThePlantedItemsOfShotsDrawnByRealPrograms)
{
    const QStringList wanted { "chromium-sheet-light-1x-17", "chromium-profile-light-1x-26", "chromium-config-dark-1x-13",
        "urxvt-dark-1x-46", "b-chromium-log-dark-2x-7", "b-xterm-light-2x-36", "c-chromium-badges-dark-1x-13",
        "d-chromium-tiles-light-1x-10", "f-chromium-ledger-dark-1x-15", "f-chromium-ledger-light-1x-13",
        "c-chromium-badges-dark-1x-14" };
    // Items each of which one of those mends alone brings in.
    const QStringList mustFind { "sk-svcacct-AFDwsDmZVpje2P9BqtaRH8P", "marcus+scheduler@mail.acme.co.nz", "mbell83@piedpiper.com",
        "SCHMIDT.SOFIA@OSCORP.DEV", "192.168.124.59" };
    QStringList foundNow;
    const QStringList layouts = realShotLayouts(QStringLiteral("tuning"));
    int seen = 0;
    for (const QString& layout : layouts) {
        if (std::none_of(wanted.begin(), wanted.end(), [&](const QString& w) { return layout.endsWith(u'/' + w + ".layout.json"); }))
            continue;
        ++seen;
        const RealShot real = loadRealShot(layout);
        const std::string name = real.shot.name.toStdString();
        ASSERT_FALSE(real.shot.image.isNull()) << name;
        EXPECT_FALSE(real.renderer.isEmpty()) << name;
        EXPECT_GE(real.shot.planted.size(), 8) << name;
        for (const PlantedItem& item : real.shot.planted) {
            EXPECT_TRUE(real.shot.image.rect().contains(item.box)) << name << ' ' << item.text.toStdString();
            for (const QRect& glyph : item.glyphs)
                EXPECT_TRUE(item.box.contains(glyph)) << name << ' ' << item.text.toStdString();
        }
        const TextRecognition r = recognizer().recognize(real.shot.image);
        ASSERT_TRUE(r.ok) << name;
        const DetectionScore s = scoreDetections(real.shot, detectSensitiveText(r.lines));
        const qsizetype planted = s.found.size() + s.missed.size();
        EXPECT_GE(s.found.size(), 0.9 * planted) << name << ": " << s.found.size() << " of " << planted;
        EXPECT_EQ(s.falseDetections.size(), 0) << name;
        for (const PlantedItem& item : s.found)
            foundNow.append(item.text);
    }
    EXPECT_EQ(seen, wanted.size());
    for (const QString& item : mustFind)
        EXPECT_TRUE(foundNow.contains(item)) << item.toStdString();
}
