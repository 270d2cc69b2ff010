#include "vision/ConfusedCharacters.h"

#include <gtest/gtest.h>

namespace {
QString mended(QString line)
{
    mendConfusedCharacters(line);
    return line;
}
}

TEST(ConfusedCharacters, MendsLookAlikesWhereTheContextLeavesNoDoubt)
{
    EXPECT_EQ(mended("ssh deploy@10.0.4.l7 -p 22"), "ssh deploy@10.0.4.17 -p 22");
    EXPECT_EQ(mended("host: \"192.168.O.12\""), "host: \"192.168.0.12\"");
    EXPECT_EQ(mended("// contact FELIX.HADDAD@ACME.I0"), "// contact FELIX.HADDAD@ACME.IO");
    EXPECT_EQ(mended("mail jane@acme.c0m now"), "mail jane@acme.com now");
    EXPECT_EQ(mended("key \"AKTAYDS59P5G2Z95WE7D\""), "key \"AKIAYDS59P5G2Z95WE7D\"");
    EXPECT_EQ(mended("admin@build-01:~$ 1s -la"), "admin@build-01:~$ ls -la");
    EXPECT_EQ(mended("key: sk-ZDyuhSXeSPrQhPyuA6écTrdfjH6YUy"), "key: sk-ZDyuhSXeSPrQhPyuA6ecTrdfjH6YUy");
    EXPECT_EQ(mended("token=\"855572bc4ab912cdcbeb52da8c6516/4fe035fd7\""), "token=\"855572bc4ab912cdcbeb52da8c651674fe035fd7\"");
    // Nor inside a long key or hash.
    EXPECT_EQ(mended("sha 9bd7ba7adb0c39c144bde1€a4f00bad1dd297b1d"), "sha 9bd7ba7adb0c39c144bde1ea4f00bad1dd297b1d");
    EXPECT_EQ(mended("key=sk-pxMRxHfHT0nDGjvX3I6B$vseHb44zBt4w"), "key=sk-pxMRxHfHT0nDGjvX3I6BSvseHb44zBt4w");
    // A currency sign inside a number or a date is no amount's.
    EXPECT_EQ(mended("2026-02-e3TLCs 322l€2"), "2026-02-e3TLCs 3221e2");
    EXPECT_EQ(mended("etld-€2-29T10:51"), "etld-e2-29T10:51");
    EXPECT_EQ(mended("id 16$05-9452"), "id 16S05-9452");
    // Slashed and dotted zeros read as @, in numbers and in hashes; an address's @ read as G.
    EXPECT_EQ(mended("ping -c 2 8@.232.152.131"), "ping -c 2 80.232.152.131");
    EXPECT_EQ(mended("ip 1@.@.35.13"), "ip 10.0.35.13");
    EXPECT_EQ(mended("card=4527 @171 5381 878@"), "card=4527 0171 5381 8780");
    EXPECT_EQ(mended("KEY=35ffc8Saaf@c@e892e9F1F16282575d3b93eF247"), "KEY=35ffc8Saaf0c0e892e9F1F16282575d3b93eF247");
    EXPECT_EQ(mended("key=048da2d1454902dbd%ecdeScObe224b42de44b54 x"), "key=048da2d1454902dbd9ecdeScObe224b42de44b54 x");
    EXPECT_EQ(mended("{\"user\":\"felix_okaforGexampLe.com\"}"), "{\"user\":\"felix_okafor@exampLe.com\"}");
    EXPECT_EQ(mended("notify priya+customerGacme.io via sms"), "notify priya+customer@acme.io via sms");
    EXPECT_EQ(mended("{\"user\":\"KENJI.SHARMABCONTOSO.ORG\"}"), "{\"user\":\"KENJI.SHARMA@CONTOSO.ORG\"}");
    EXPECT_EQ(mended("notify JANE.OKAFORGHOOLI.CO.UK now"), "notify JANE.OKAFOR@HOOLI.CO.UK now");
    EXPECT_EQ(mended("{\"amount\":\"\u00A7 1,847.07\"}"), "{\"amount\":\"$ 1,847.07\"}");
    EXPECT_EQ(mended(QStringLiteral(u"Expenses:cache   \u00A3B29")), QStringLiteral(u"Expenses:cache   \u00A3829"));
    EXPECT_EQ(mended("total $B,044.63 due"), "total $8,044.63 due");
    EXPECT_EQ(mended("ABC$B12 x"), "ABC$B12 x");
    // Keys in faces with slashed or dotted zeros, brackets for the hook of a j, tildes for hyphens.
    EXPECT_EQ(mended("STRIPE_SECRET_KEY=AKIAXZL7Z@QL1BK@AY0O"), "STRIPE_SECRET_KEY=AKIAXZL7Z0QL1BK0AY0O");
    EXPECT_EQ(mended("AWS_ACCESS_KEY_ID=AKIANBPX6K\u00AEM51C14GL3"), "AWS_ACCESS_KEY_ID=AKIANBPX6K0M51C14GL3");
    EXPECT_EQ(mended("\"KeDVgPr27xmk3Z0J8F@GOXAsSIVwHdHUWSYvkITaa\""), "\"KeDVgPr27xmk3Z0J8F0GOXAsSIVwHdHUWSYvkITaa\"");
    EXPECT_EQ(mended(QStringLiteral(u"\"AKIASPAU3@YEWP4FMMZQ\u201D")), QStringLiteral(u"\"AKIASPAU30YEWP4FMMZQ\u201D"));
    EXPECT_EQ(mended("Bearer S5SH58fS5QFLOCQDSZwLTxj]94JT5188BS1Z4IL7QNs5"), "Bearer S5SH58fS5QFLOCQDSZwLTxjj94JT5188BS1Z4IL7QNs5");
    EXPECT_EQ(mended("api_key=sk~proj~9jtAfiw4awcZn1vqkjKzsVYGdh ok"), "api_key=sk-proj-9jtAfiw4awcZn1vqkjKzsVYGdh ok");
    // An @ that joins a user to a host stays, with or without a dot after it; so does a path's tilde.
    EXPECT_EQ(mended("ssh deploy_automation@build-server-0042"), "ssh deploy_automation@build-server-0042");
    EXPECT_EQ(mended("to=felix.silva@example.com.au"), "to=felix.silva@example.com.au");
    EXPECT_EQ(mended("cd ~/projects/lumaforge-release-2026"), "cd ~/projects/lumaforge-release-2026");
    EXPECT_EQ(mended("Total S 5,624.31"), "Total $ 5,624.31");
    // A slashed zero before an address's @ read as a second @, a straight-stemmed 7 read as a slash
    // before it, after a currency sign, in an access key or among a card's digits.
    EXPECT_EQ(mended("reply-to <npetroval@@umbrella.dev>"), "reply-to <npetroval0@umbrella.dev>");
    EXPECT_EQ(mended("isharma3/@mail.acme.co.nz"), "isharma37@mail.acme.co.nz");
    EXPECT_EQ(mended("voconnor//@mail.acme.co.nz"), "voconnor77@mail.acme.co.nz");
    EXPECT_EQ(mended(QStringLiteral(u"total=\u20AC/10.53")), QStringLiteral(u"total=\u20AC710.53"));
    EXPECT_EQ(mended("expenses:office  $T987.21"), "expenses:office  $7987.21");
    EXPECT_EQ(mended("echo $?"), "echo $?");
    // A phone number's leading 5 read as a section sign; a section's number stays one.
    EXPECT_EQ(mended(QStringLiteral(u"\u00A711-551-1592")), "511-551-1592");
    EXPECT_EQ(mended(QStringLiteral(u"see \u00A711-5")), QStringLiteral(u"see \u00A711-5"));
    EXPECT_EQ(mended("api_key=AKIAZ7T724MJ3H/VLUUA ok"), "api_key=AKIAZ7T724MJ3H7VLUUA ok");
    EXPECT_EQ(mended("| 5836/708344478313 |"), "| 58367708344478313 |");
    EXPECT_EQ(mended("payments: total=S17.18"), "payments: total=$17.18");
    // An access key is capitals and digits only: every @ in it is a zero, however many, digits or none.
    EXPECT_EQ(mended("\"AKTA@ZKISYSIASIZOKYI\""), "\"AKIA0ZKISYSIASIZOKYI\"");
    EXPECT_EQ(mended("\"AKTA@Z101I@@L@IKLB52\""), "\"AKIA0Z101I00L0IKLB52\"");
    // A host's dot read as an underscore, an l read as a bar in a user's name, and a dollar sign
    // read as a section sign after the plus or minus of a statement's amount.
    EXPECT_EQ(mended("write to brandt.f@mail_northfield.org."), "write to brandt.f@mail.northfield.org.");
    EXPECT_EQ(mended("ops@eu_west_mail.corp.io"), "ops@eu.west.mail.corp.io");
    EXPECT_EQ(mended("doe.|@brightwave.io"), "doe.l@brightwave.io");
    // A ".io" ending read as digits, in capitals and in lower case.
    EXPECT_EQ(mended("KELLER.AMARA@ACME.10"), "KELLER.AMARA@ACME.IO");
    EXPECT_EQ(mended("user=liam+sync@acme.10 ip=10.1.2.3"), "user=liam+sync@acme.io ip=10.1.2.3");
    // Where a table's bar or bracket glues the next field on, the host ends before it (the bar
    // before the user is an l as in any user name).
    EXPECT_EQ(mended("Liam|omar.Laurent@duff.i0]+1.969.197.0669"), "Liamlomar.Laurent@duff.io]+1.969.197.0669");
    EXPECT_EQ(mended("dmitri|ng.m@duff.i0|+61 797 683 4385"), "dmitrilng.m@duff.io|+61 797 683 4385");
    // An accented letter in a user name is a misread one; a word with one before no host stays.
    EXPECT_EQ(mended(QStringLiteral(u"user=tlarsend\u00E9@mail.bluth.co")), "user=tlarsende@mail.bluth.co");
    EXPECT_EQ(mended(QStringLiteral(u"caf\u00E9 @ noon")), QStringLiteral(u"caf\u00E9 @ noon"));
    EXPECT_EQ(mended("to a|ice.doe@harbor.dev now"), "to alice.doe@harbor.dev now");
    EXPECT_EQ(mended("user=romero.]@acme.io ip"), "user=romero.l@acme.io ip");
    EXPECT_EQ(mended(QStringLiteral(u"+\u00A7878 and -\u00A712.40")), "+$878 and -$12.40");
}

TEST(ConfusedCharacters, AKeyPrefixReadWithALongOrDoubledDashGetsItsHyphenAndOneBox)
{
    const auto line = [](const QString& text) {
        RecognizedLine l { text, {}, {} };
        for (qsizetype i = 0; i < text.size(); ++i)
            l.charBoxes.append(QRectF(i * 10, 0, 8, 12));
        return l;
    };
    RecognizedLine longDash = line(QStringLiteral(u"key=sk\u2014dFYWZyPxCVskFLtRf2GuKX"));
    mendConfusedCharacters(longDash);
    EXPECT_EQ(longDash.text, "key=sk-dFYWZyPxCVskFLtRf2GuKX");
    EXPECT_EQ(longDash.charBoxes.size(), longDash.text.size());

    RecognizedLine doubled = line(QStringLiteral(u"Bearer sk-\u2014PrE7QftdxLiDnPW8HDeV4Hu\""));
    mendConfusedCharacters(doubled);
    EXPECT_EQ(doubled.text, "Bearer sk-PrE7QftdxLiDnPW8HDeV4Hu\"");
    ASSERT_EQ(doubled.charBoxes.size(), doubled.text.size());
    // The hyphen covers where both dashes were; the key's characters keep their own boxes.
    EXPECT_EQ(doubled.charBoxes.at(9), QRectF(90, 0, 18, 12));
    EXPECT_EQ(doubled.charBoxes.at(10), QRectF(110, 0, 8, 12));

    // An access key a character long, and an address's @ with a bracket before it: one character
    // fewer, and the box of the character kept covers the one dropped.
    RecognizedLine access = line(QStringLiteral("Bearer AKITATJSKVIE22MWU7Q5T\""));
    mendConfusedCharacters(access);
    EXPECT_EQ(access.text, "Bearer AKIATJSKVIE22MWU7Q5T\"");
    ASSERT_EQ(access.charBoxes.size(), access.text.size());
    EXPECT_EQ(access.charBoxes.at(9), QRectF(90, 0, 18, 12));
    RecognizedLine longer = line(QStringLiteral("\"AKTAYDS5S9P5G2Z95WE7D\""));
    mendConfusedCharacters(longer);
    EXPECT_EQ(longer.text, "\"AKIAYDS5S9P5G2Z95WE7\"");
    EXPECT_EQ(longer.charBoxes.at(20), QRectF(200, 0, 18, 12));
    RecognizedLine inserted = line(QStringLiteral("ID=AKTIAS1LKWWEAZQ9IQ596"));
    mendConfusedCharacters(inserted);
    EXPECT_EQ(inserted.text, "ID=AKIAS1LKWWEAZQ9IQ596");
    EXPECT_EQ(inserted.charBoxes.at(5), QRectF(50, 0, 18, 12));
    RecognizedLine zeros = line(QStringLiteral("KEY=AKIAXZL7ZO@QL1BK@AY0O"));
    mendConfusedCharacters(zeros);
    EXPECT_EQ(zeros.text, "KEY=AKIAXZL7ZO0QL1BK0AY0");
    ASSERT_EQ(zeros.charBoxes.size(), zeros.text.size());
    EXPECT_EQ(zeros.charBoxes.back(), QRectF(230, 0, 18, 12));
    RecognizedLine bracket = line(QStringLiteral("mail esharma93(@mailbox.net"));
    mendConfusedCharacters(bracket);
    EXPECT_EQ(bracket.text, "mail esharma93@mailbox.net");
    EXPECT_EQ(bracket.charBoxes.at(14), QRectF(140, 0, 18, 12));
    // A blank read after an address's @ goes; one that stands apart from a name stays.
    RecognizedLine blank = line(QStringLiteral("mail info@ bxx.org now"));
    blank.charBoxes[10] = QRectF();
    mendConfusedCharacters(blank);
    EXPECT_EQ(blank.text, "mail info@bxx.org now");
    ASSERT_EQ(blank.charBoxes.size(), blank.text.size());
    EXPECT_EQ(blank.charBoxes.at(10), QRectF(110, 0, 8, 12));
    for (const QString& apart : { QStringLiteral("meet me @ home.com"), QStringLiteral("ask @ acme.io"), QStringLiteral("cc: @ jane.doe") }) {
        RecognizedLine kept = line(apart);
        mendConfusedCharacters(kept);
        EXPECT_EQ(kept.text, apart);
    }
    // Blanks read around the plus of a tagged address go, their boxes joining the plus's; a plus
    // in a sum or before a bare word stays spaced.
    for (const QString& spaced : { QStringLiteral("to sofia + invoice@harbor.dev now"), QStringLiteral("to sofia+ invoice@harbor.dev now"),
             QStringLiteral("to sofia +invoice@harbor.dev now") }) {
        RecognizedLine tagged = line(spaced);
        mendConfusedCharacters(tagged);
        EXPECT_EQ(tagged.text, "to sofia+invoice@harbor.dev now") << spaced.toStdString();
        ASSERT_EQ(tagged.charBoxes.size(), tagged.text.size());
        EXPECT_EQ(tagged.charBoxes.at(8).left(), 80) << spaced.toStdString();
    }
    for (const QString& apart : { QStringLiteral("2 + 3 = 5"), QStringLiteral("cash + cards"), QStringLiteral("sofia + invoice today") }) {
        RecognizedLine kept = line(apart);
        mendConfusedCharacters(kept);
        EXPECT_EQ(kept.text, apart);
    }

    // An access key read two characters long after its prefix: still one key over the same span.
    RecognizedLine twice = line(QStringLiteral("api_key=AKIAKI857051I801K11IZ0 ok"));
    mendConfusedCharacters(twice);
    EXPECT_EQ(twice.text, "api_key=AKIAKI857051I801K11I ok");
    ASSERT_EQ(twice.charBoxes.size(), twice.text.size());
    EXPECT_EQ(twice.charBoxes.at(27), QRectF(270, 0, 28, 12));
    RecognizedLine signs = line(QStringLiteral("Bearer AKIAS@/7D3UY8EAPQ@BQKY"));
    mendConfusedCharacters(signs);
    EXPECT_EQ(signs.text, "Bearer AKIAS077D3UY8EAPQ0BQ");

    // A longer vendor prefix: each run of one or two dashes becomes one hyphen over both boxes.
    RecognizedLine vendor = line(QStringLiteral(u"KEY=sk-svcacct-\u2014AFDwsDmZVpje2P9BqtaRH8P"));
    mendConfusedCharacters(vendor);
    EXPECT_EQ(vendor.text, "KEY=sk-svcacct-AFDwsDmZVpje2P9BqtaRH8P");
    ASSERT_EQ(vendor.charBoxes.size(), vendor.text.size());
    EXPECT_EQ(vendor.charBoxes.at(14), QRectF(140, 0, 18, 12));
    EXPECT_EQ(vendor.charBoxes.at(15), QRectF(160, 0, 8, 12));
    RecognizedLine gitlab = line(QStringLiteral(u"Bearer glpat\u2014-QLfGxfQ3WDzNrjJBG8edjhHV4Ybz"));
    mendConfusedCharacters(gitlab);
    EXPECT_EQ(gitlab.text, "Bearer glpat-QLfGxfQ3WDzNrjJBG8edjhHV4Ybz");

    // A phone number alone in its cell with its plus sign misread; a dotted address with a sliver
    // read as a digit of its own: the narrowest digit goes, into its neighbour's box.
    RecognizedLine star = line(QStringLiteral("*1.555.010.4477"));
    mendConfusedCharacters(star);
    EXPECT_EQ(star.text, "+1.555.010.4477");
    RecognizedLine marked = line(QStringLiteral("+#1.225.419.6217"));
    mendConfusedCharacters(marked);
    EXPECT_EQ(marked.text, "+1.225.419.6217");
    EXPECT_EQ(marked.charBoxes.at(0), QRectF(0, 0, 18, 12));
    RecognizedLine sliver = line(QStringLiteral("ip=\"10.170.209.2356\""));
    sliver.charBoxes[17] = QRectF(170, 0, 2, 12);
    mendConfusedCharacters(sliver);
    EXPECT_EQ(sliver.text, "ip=\"10.170.209.236\"");
    EXPECT_EQ(sliver.charBoxes.at(16), QRectF(160, 0, 12, 12));
    // A dot read twice, or with a comma or colon beside it, is one dot over both boxes.
    RecognizedLine doubledDot = line(QStringLiteral("from 192.168.43,.222 and 172.16..231.62:"));
    mendConfusedCharacters(doubledDot);
    EXPECT_EQ(doubledDot.text, "from 192.168.43.222 and 172.16.231.62:");
    EXPECT_EQ(doubledDot.charBoxes.at(15), QRectF(150, 0, 18, 12));
    EXPECT_EQ(doubledDot.charBoxes.size(), doubledDot.text.size());
    // The face that reads a dot as ",." reads its other dots as a lone comma.
    RecognizedLine commas = line(QStringLiteral("ip 192,168.115,.99 up"));
    mendConfusedCharacters(commas);
    EXPECT_EQ(commas.text, "ip 192.168.115.99 up");
    EXPECT_EQ(commas.charBoxes.at(14), QRectF(140, 0, 18, 12));
    EXPECT_EQ(commas.charBoxes.size(), commas.text.size());
    RecognizedLine doubledZero = line(QStringLiteral("call +1.5000.791.3709 now"));
    mendConfusedCharacters(doubledZero);
    EXPECT_EQ(doubledZero.text, "call +1.500.791.3709 now");
    EXPECT_EQ(doubledZero.charBoxes.at(9), QRectF(90, 0, 18, 12));
    // The second half of a slashed zero read as an @: the @ goes, not a digit.
    RecognizedLine zeroAndSign = line(QStringLiteral("+1.500@.791.3709"));
    mendConfusedCharacters(zeroAndSign);
    EXPECT_EQ(zeroAndSign.text, "+1.500.791.3709");
    EXPECT_EQ(zeroAndSign.charBoxes.at(5), QRectF(50, 0, 18, 12));
    RecognizedLine lastGroup = line(QStringLiteral("(555) 010-00477"));
    mendConfusedCharacters(lastGroup);
    EXPECT_EQ(lastGroup.text, "(555) 010-0477");
    RecognizedLine phone = line(QStringLiteral("+1.922.730,.0663"));
    mendConfusedCharacters(phone);
    EXPECT_EQ(phone.text, "+1.922.730.0663");

    // Too short to be a key, or no key prefix: left as read.
    for (const QString& text : { QStringLiteral(u"ask\u2014me later about it all please"), QStringLiteral(u"sk\u2014short one"),
             QStringLiteral(u"risk\u2014averseAndCarefulPeople"),
             QStringLiteral("AKIA1234567890ABCDEFG1234 and AKIA1234567890ABCDE"), QStringLiteral("call(@handler.on) f(@x.io)"),
             // Hyphenated words and dates, phone numbers that only look dotted, parts too large either way.
             QStringLiteral(u"state-of-the-art\u2014implementationsofthings"), QStringLiteral(u"risk-\u2014averseandcarefulpeopleallround"),
             QStringLiteral("+1.203.247.1866"), QStringLiteral("1.203.247.1866"), QStringLiteral("v1.2.3.4567"), QStringLiteral("10.1.2.3456"),
             QStringLiteral("*1.555.010.4477 ext"), QStringLiteral("10.0.1024.2048"),
             // Lists of decimals and times keep their single commas and colons.
             QStringLiteral("[0.25,0.75]"), QStringLiteral("1.5,2.5,3"), QStringLiteral("at 10:41:07.5,9"), QStringLiteral("v1..2"),
             QStringLiteral("[1,2..3,4]"), QStringLiteral("$1,2,.3,4"), QStringLiteral("1,300,.5,7"), QStringLiteral("10,1,.5,2.0"),
             QStringLiteral("+1.922.73,.0663"), QStringLiteral("2024.10,.15"),
             QStringLiteral("+1.5000.7910.3709"), QStringLiteral("1.5000.791.3709"), QStringLiteral("(555) 010-14477"), QStringLiteral("2024-1005-1234") }) {
        RecognizedLine l = line(text);
        mendConfusedCharacters(l);
        EXPECT_EQ(l.text, text) << text.toStdString();
    }
}

// Words, versions, keys and addresses that merely hold such characters stay as they were, and
// every mend keeps the length, so each character keeps its box.
TEST(ConfusedCharacters, LeavesWordsKeysAndRealDigitsAlone)
{
    for (const QString line : { "I met Ola at 10", "v1.2.0 build lO", "sk-a1B2c3D4e5F6g7H8i9J0", "Room 101, floor 2",
             "jane.doe@example.com", "AKIA1234567890ABCDEF", "Il0 l0l", "2024-03-12 09:41", "x1 and y1",
             "ghp_Ol1IlO0o", "https://example.com/path/to/a/page/of/the/site", "src/render/SensitiveTextDetector",
             "Paid $5, €12.50 and £3 (-€2 refund), total=-$4.99, 5€ tip, US$20, A$-3 € 4",
             // An @ that joins a user to a host, or belongs to an address, even beside digits.
             "ssh root@192.168.1.1", "mail 12345@qq.com or a1@163.com", "deploy-bot-production@build-server-01",
             "admin@build-01:~$",
             // A capital G that is a G: in code, file names and addresses that already have their @.
             "loadGame.py userGuide.md", "GiantPanda.com",
             // A section or a size that is no amount.
             "\u00A7 12 of the act, \u00A7 3.1.4", "Size S 12.50", "S 1,200 units", "GREG.GOMEZ@EXAMPLE.COM", "a.Gb@example.com",
             "WWW.GOOGLE.COM", "API.GITHUB.COM", "ORGANIC.COM", "MAIL.GMX.NET",
             // Slashes of dates, fractions, ports and paths, and a letter before a slash and an @.
             "due 12/31/2026", "3/4 done, 13/80 ports", "https://x.io/@user/a@b.io", "user/@example.com",
             "ratio 1920/1080 of", "size=S12", "SKU:S12.5",
             // Underscores of a user's name or a file, bars of a table, sections cited.
             "mail jane_doe@acme.io", "snake_case.py", "run@host_name", "a | b@acme.io", "|jane@acme.io",
             "under \u00A7823 and \u00A7 12", "a[0]@b.io", "ssh deploy@10.0.4.10", "ssh root@node-10.10", "v1@2.10" }) {
        EXPECT_EQ(mended(line), line) << line.toStdString();
    }
    const QString mixed = QStringLiteral("from 172.l6.O.1 via a@b.c0 and 1s");
    EXPECT_EQ(mended(mixed).size(), mixed.size());
}

// A second reading at another scale may turn the # of an order number into a currency sign: where
// the first reading had a # in that place it stays one; elsewhere the second reading stands.
TEST(ConfusedCharacters, ASecondReadingKeepsTheFirstReadingsNumberSign)
{
    const auto line = [](const QString& text, double shift) {
        RecognizedLine l { text, QRectF(0, 0, 1, 0.1), {} };
        for (qsizetype i = 0; i < text.size(); ++i)
            l.charBoxes.append(QRectF(0.02 * i + shift, 0.01, 0.018, 0.05));
        return l;
    };
    const QList<RecognizedLine> first { line("Order #66285 paid $12.50", 0) };
    RecognizedLine again = line("Order $66205 paid $12.50", 0.004);
    keepNumberSigns(again, first);
    EXPECT_EQ(again.text, "Order #66205 paid $12.50");

    RecognizedLine elsewhere = line("Order $66205", 0.3);
    keepNumberSigns(elsewhere, first);
    EXPECT_EQ(elsewhere.text, "Order $66205");
}

namespace {
// A line whose glyphs stand 10 units apart, digits and letters 12 tall on a baseline at 12; dots,
// commas and ticks where such marks stand.
RecognizedLine drawnLine(const QString& text)
{
    RecognizedLine l { text, {}, {} };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const double x = i * 10;
        if (c == u' ')
            l.charBoxes.append(QRectF());
        else if (c == u'.')
            l.charBoxes.append(QRectF(x + 3, 10, 2, 2));
        else if (c == u',' || c == u';')
            l.charBoxes.append(QRectF(x + 3, 10, 2, 5)); // a tail below the baseline
        else if (c == u'\'')
            l.charBoxes.append(QRectF(x + 3, 0, 2, 4));
        else
            l.charBoxes.append(QRectF(x, 0, 8, 12));
    }
    return l;
}

QString mendedLine(RecognizedLine line)
{
    mendConfusedCharacters(line);
    EXPECT_EQ(line.charBoxes.size(), line.text.size()) << line.text.toStdString();
    return line.text;
}
}

// Wide, round dots put the engine's blank after each dot; a whole address or dotted phone number
// loses them, sentences and numbered lists keep theirs.
TEST(ConfusedCharacters, BlanksAfterTheDotsOfAnAddressOrPhoneNumberGo)
{
    EXPECT_EQ(mendedLine(drawnLine("ssh 10. 4. 118. 168 ok")), "ssh 10.4.118.168 ok");
    EXPECT_EQ(mendedLine(drawnLine("from 10.4. 118. 168")), "from 10.4.118.168");
    EXPECT_EQ(mendedLine(drawnLine("555. 010. 4477")), "555.010.4477");
    EXPECT_EQ(mendedLine(drawnLine("+1. 555. 010. 4477")), "+1.555.010.4477");
    EXPECT_EQ(mendedLine(drawnLine("REPLY_TO=mdoe06@acme. io")), "REPLY_TO=mdoe06@acme.io");
    EXPECT_EQ(mendedLine(drawnLine("to JANE@HOOLI. COM now")), "to JANE@HOOLI.COM now");
    EXPECT_EQ(mendedLine(drawnLine("at bob@mail.globex. co.uk")), "at bob@mail.globex.co.uk");
    RecognizedLine joined = drawnLine("at 10. 4. 118. 168");
    mendConfusedCharacters(joined);
    // The blank's place joins the dot's box: nothing between the parts is left out.
    EXPECT_EQ(joined.charBoxes.at(5), QRectF(53, 10, 2, 2));
    for (const QString line : { "version 4. Then 118. items", "Steps 1. 2. 3. 4.", "see 1. 2. 3. 4", "at 300. 1. 22. 3",
             "10. 4. 118. 168. 5 more", "rev 4. 10.4.118.168", "ids 55. 010. 4477", "2. 10. 4. 118. 168",
             "write to jane@acme. Me too", "ask jane@acme. it is", "from jane@acme. iota" })
        EXPECT_EQ(mendedLine(drawnLine(line)), line) << line.toStdString();
}

// A sheet's cell read on its own, or parted from the next by its rule: a euro or pound sign read as
// an e or a c before nothing but an amount.
TEST(ConfusedCharacters, ACurrencySignReadAsALetterAloneInACellBeforeAnAmount)
{
    EXPECT_EQ(mendedLine(drawnLine("e407")), u"\u20AC407");
    EXPECT_EQ(mendedLine(drawnLine("4158979601257081 | e99")), u"4158979601257081 | \u20AC99");
    EXPECT_EQ(mendedLine(drawnLine("c12,250.40 | paid")), u"\u20AC12,250.40 | paid");
    // A bitmap face's pound or dollar sign read as a capital or an ampersand, alone in its cell or
    // as a field's quoted value; an amount's 4 read as an A after its sign.
    EXPECT_EQ(mendedLine(drawnLine("&97.86")), u"\u00A397.86");
    EXPECT_EQ(mendedLine(drawnLine("S1,316")), u"$1,316");
    EXPECT_EQ(mendedLine(drawnLine("\"balance\": \"F611.20\",")), u"\"balance\": \"\u00A3611.20\",");
    EXPECT_EQ(mendedLine(drawnLine("abcd | g1,250.00")), u"abcd | \u00A31,250.00");
    EXPECT_EQ(mended(QStringLiteral(u"total \u00A3A04")), u"total \u00A3404");
    // Words, hex, a chess move and letters inside a longer cell stay; so do a size, a status code
    // and a process id read with an S for a 5, and codes of a letter and two or three digits.
    for (const QString line : { "e4", "e407ab", "cafe 12", "see c12 first", "id e4071234", "x | e12.5 |", "code e407", "S11", "F16", "E404",
             "\"model\": \"F150\",",
             "HTTP/1.1\" S02 2621", "200 S474", "sshd[S795]: Failed", "F150 truck", "\"model\": \"F1500\"" })
        EXPECT_EQ(mendedLine(drawnLine(line)), line) << line.toStdString();
}

// Bitmap faces and small grey print read a dot as a comma, colon, tick or L, and a slashed zero as
// a letter or a zero with a stroke of its own, by context: between the digits of a dotted number.
TEST(ConfusedCharacters, DotsAndZerosInsideDottedNumbersAreMendedByContext)
{
    // Between an address's middle parts only a mark the size of a dot on the baseline is one.
    RecognizedLine dotSized = drawnLine("from 54.99,252.55");
    dotSized.charBoxes[10] = QRectF(103, 10, 2, 2);
    EXPECT_EQ(mendedLine(dotSized), "from 54.99.252.55");
    EXPECT_EQ(mendedLine(drawnLine("from 54,99.252.55")), "from 54.99.252.55");
    EXPECT_EQ(mendedLine(drawnLine("ip 10'4.118.168")), "ip 10.4.118.168");
    EXPECT_EQ(mendedLine(drawnLine("ip 10.4.118L168")), "ip 10.4.118.168");
    EXPECT_EQ(mendedLine(drawnLine("+1.555.010,4477")), "+1.555.010.4477");
    EXPECT_EQ(mendedLine(drawnLine(QStringLiteral(u"ping 1\u00D8.4.118.168"))), "ping 10.4.118.168");
    EXPECT_EQ(mendedLine(drawnLine(QStringLiteral(u"ping 10.4.118.1\u00F88"))), "ping 10.4.118.108");
    EXPECT_EQ(mendedLine(drawnLine(QStringLiteral(u"ping 10\u0338.4.118.168"))), "ping 10.4.118.168");
    EXPECT_EQ(mendedLine(drawnLine(QStringLiteral(u"AKIA\u00D8ZKISYSIASIZOKYI"))), "AKIA0ZKISYSIASIZOKYI");
    // A bitmap face may read every dot as a comma, and a phone number's groups may stand apart.
    EXPECT_EQ(mendedLine(drawnLine("ip=90,194,123,113 ok")), "ip=90.194.123.113 ok");
    EXPECT_EQ(mendedLine(drawnLine("192.168,56,229")), "192.168.56.229");
    EXPECT_EQ(mendedLine(drawnLine("+1,656,337,2077")), "+1.656.337.2077");
    EXPECT_EQ(mendedLine(drawnLine("693,200,2725")), "693.200.2725");
    EXPECT_EQ(mendedLine(drawnLine("504,800 2573")), "504.800 2573");
    // The same face's dots in an address's host, and a card's 5 or 8 read as a letter, a key's 8 as &.
    EXPECT_EQ(mended("phone | liam_doe@oscorp,dev"), "phone | liam_doe@oscorp.dev");
    EXPECT_EQ(mended("tobias@wonka,co,uk"), "tobias@wonka.co.uk");
    EXPECT_EQ(mended("51/-475-0542"), "517-475-0542");
    EXPECT_EQ(mended("call (961} 234-3945"), "call (961) 234-3945");
    EXPECT_EQ(mended("// contact jane_tanakafimailbox.net"), "// contact jane_tanaka@imailbox.net");
    EXPECT_EQ(mended("{\"user\":\"emoretti18fmailbox.net\"}"), "{\"user\":\"emoretti18@mailbox.net\"}");
    EXPECT_EQ(mended("ingrid.doeffabrikam.dev"), "ingrid.doe@fabrikam.dev");
    EXPECT_EQ(mended("to HANNAH.SHARMAgGLOBEX.COM now"), "to HANNAH.SHARMA@GLOBEX.COM now");
    EXPECT_EQ(mended("LIAM_DOEaACME.IO"), "LIAM_DOE@ACME.IO");
    // A field that holds an address needs no sign in the user's name.
    EXPECT_EQ(mended("sent to=carlosflacme.io status=250"), "sent to=carlos@lacme.io status=250");
    EXPECT_EQ(mended("{\"user\":\"felixfexample.com\"}"), "{\"user\":\"felix@example.com\"}");
    EXPECT_EQ(mended("Reply-To: <amarafnorthwind.co.uk>"), "Reply-To: <amara@northwind.co.uk>");
    EXPECT_EQ(mended("pod gateway-billing-c/6ff7eade-ltjt8 up"), "pod gateway-billing-c76ff7eade-ltjt8 up");
    EXPECT_EQ(mended("4006c7acb/6ccdebf5b3612e6b4543568f1e1ac9"), "4006c7acb76ccdebf5b3612e6b4543568f1e1ac9");
    EXPECT_EQ(mended("[961) 234-3945"), "(961) 234-3945");
    EXPECT_EQ(mended("(212) 5/5-0143"), "(212) 575-0143");
    EXPECT_EQ(mended("card 6976156177449S507"), "card 69761561774495507");
    EXPECT_EQ(mended("4111-1111-1111-11B1"), "4111-1111-1111-1181");
    EXPECT_EQ(mended("key = tV\u00A5xhIN7LX8FIQV&3Freaxyaivt48e4D8XWTyAV7"), "key = tVYxhIN7LX8FIQV83Freaxyaivt48e4D8XWTyAV7");
    for (const QString line : { "to=a@x.com,b@y.com", "to=jo@host,me@other.org", "GET /555-010-4477", "12/31-555-0143", "1/2/3-456-7890", "(/12) 555-0143", "55/-0/0-4477", "ID12345678901S23", "jane@acme,Sales,2024", "mail a@b, com", "SKU 123S45", "S1234567890123", "Tom&Jerry",
             "{961} 234-3945", "a[961) 234-3945", "(961} 234-39456", "[961] 234-3945",
             ".git/objects/4b/825dc642cb6eb9a060e54bf8d69288fbee4904", "src/deadbeef/cafe1234-feed/0123abcd", "build-cache/abcdef12/ab34-x",
             "docs.firefox.com", "self.info", "coffee.com", "my_cafe.de", "x_firefox.com", "felixfexample.com",
             "via netflix.com", "autoto=netflix.com", "host=netflix.com", "see www.netflix.com", "https://api.netflix.com/v1", "McDONALDS.COM", "WWW.eGLOBEX.COM" })
        EXPECT_EQ(mended(line), line) << line.toStdString();
    // A comma with its tail is a comma: two decimals, not an address; so is one in a longer number,
    // in a bracketed list, in an amount or in a round number.
    for (const QString line : { "rect(0,0,120,80)", "[12,34,56,78]", "$192,168,115,99", "total 1,000,000,000", "12, 34, 56, 78",
             "1,234,567", "at 10 4,118,168", "at 12:30,15,45",  "w=[0.25,0.75]", "at 47.6,122.3 now", "at 47.6;122.3 now", "from 54.99,252.55", "1,234.56", "12,5.1.2.3", "LOL 1.2.3" })
        EXPECT_EQ(mendedLine(drawnLine(line)), line) << line.toStdString();
}

// A face whose dot hangs below the baseline reads it as a comma, with a blank after some of them:
// a whole address or phone number gets its dots back and loses the blanks, lists spaced alike keep
// theirs. Inside an e-mail address the same comma is a dot.
TEST(ConfusedCharacters, CommasWithAndWithoutABlankInsideDottedNumbersAndAddresses)
{
    EXPECT_EQ(mendedLine(drawnLine("192, 168,62, 246 edge-5")), "192.168.62.246 edge-5");
    EXPECT_EQ(mendedLine(drawnLine("ip=10,88, 214, 14")), "ip=10.88.214.14");
    EXPECT_EQ(mendedLine(drawnLine("call 598, 241,8172")), "call 598.241.8172");
    EXPECT_EQ(mendedLine(drawnLine("10, 15, 134,54")), "10.15.134.54");
    EXPECT_EQ(mendedLine(drawnLine("user=petrova,e@umbrella.dev ok")), "user=petrova.e@umbrella.dev ok");
    EXPECT_EQ(mendedLine(drawnLine("BRANDT,ISLA@UMBRELLA.DEV")), "BRANDT.ISLA@UMBRELLA.DEV");
    EXPECT_EQ(mendedLine(drawnLine("dmitri,okafor@acme,io")), "dmitri.okafor@acme.io");
    for (const QString line : { "10, 15, 134, 54", "12, 34, 56, 78", "$12, 150,200, 30", "at 10, 200,300, 4",
             "v1, 168,62, 246", "to=jo@host,me@other.org", "a@x.com,b@y.com", "jane@acme,Sales,2024", "mail a,b@c, com",
             "x,y@host", "jo,@x.com" })
        EXPECT_EQ(mendedLine(drawnLine(line)), line) << line.toStdString();
}

// A bitmap face's flat-topped 5 reads as a dollar sign before a card's number or a phone number's
// groups; amounts, written with separators or cents, keep their sign.
TEST(ConfusedCharacters, AFiveReadAsADollarSignBeforeACardOrPhoneNumber)
{
    EXPECT_EQ(mended("card=$465144109852895 ok"), "card=5465144109852895 ok");
    EXPECT_EQ(mended("call $48-289-6737 now"), "call 548-289-6737 now");
    for (const QString line : { "$465,144,109,852.89", "$46514410985289", "$4651441098528951", "$465144109852895.00", "US$465144109852895",
             "$48-289-67371", "$97.77", "$1,000,000" })
        EXPECT_EQ(mended(line), line) << line.toStdString();
}

// A small bitmap face curls the top of its 7: the engine reads a question mark, or a 7 and a
// question mark. Inside a number that the mended digits make whole it is a 7; questions stay.
TEST(ConfusedCharacters, ASevenReadAsAQuestionMarkInsideANumber)
{
    EXPECT_EQ(mendedLine(drawnLine("(733) 013-560?")), "(733) 013-5607");
    EXPECT_EQ(mendedLine(drawnLine("WARN card=485324377526752? ok")), "WARN card=4853243775267527 ok");
    EXPECT_EQ(mendedLine(drawnLine("card 4259762239924467?")), "card 4259762239924467");
    EXPECT_EQ(mendedLine(drawnLine("ip=10.?.155.2")), "ip=10.7.155.2");
    for (const QString line : { "is it 2024?", "call (555) 010-0143?", "Is 4111111111111111?", "ok? 12", "id a12345678901234?",
             "$?8804512728913", "x?7y", "12?34" })
        EXPECT_EQ(mendedLine(drawnLine(line)), line) << line.toStdString();
}

// A 1 read as a closing square bracket inside a phone number's groups is a 1; brackets around a
// footnote's number, an index or an area code stay brackets.
TEST(ConfusedCharacters, AOneReadAsASquareBracketInsideAPhoneNumber)
{
    EXPECT_EQ(mended("+6] 646 457 0288"), "+61 646 457 0288");
    EXPECT_EQ(mended("Mobile 415-55] 0182"), "Mobile 415-551 0182");
    EXPECT_EQ(mended("call (961} 234-3945"), "call (961) 234-3945");
    for (const QString line : { "[12] 555-0182 4567", "see [3] 555 123 4567", "a[1] 415 555 0182", "v[2]] 555-555-0182" })
        EXPECT_EQ(mended(line), line) << line.toStdString();
}

// Small bitmap faces draw a colon as a 3 and a slash as a 7, so an address runs on into its port
// or prefix length; the same faces read its dots as commas.
TEST(ConfusedCharacters, AnAddresssPortOrPrefixWhoseMarkWasReadAsADigit)
{
    EXPECT_EQ(mendedLine(drawnLine("ESTAB 0 0 192,168,117,21633310")), "ESTAB 0 0 192.168.117.216:3310");
    EXPECT_EQ(mendedLine(drawnLine("192,168,38,1603443 x")), "192.168.38.160:443 x");
    EXPECT_EQ(mendedLine(drawnLine("45.40,250,263443")), "45.40.250.26:443");
    EXPECT_EQ(mendedLine(drawnLine("wg0 UNKNOWN 108.112.165.4732")), "wg0 UNKNOWN 108.112.165.4/32");
    EXPECT_EQ(mendedLine(drawnLine("10,228,170,150:21591")), "10.228.170.150:21591");
    // No whole address before the mark, a port out of range, a prefix too long, a number or an
    // amount grouped in thousands, a version: left as read.
    for (const QString line : { "10.20.30.4000", "300.1.2.33443", "10.1.2.3370000", "10.1.2.4733", "$1,234,567,2371",
             "v1.2.3.4", "1.2.3.13", "id 10.1.02.3443", "10.0.0.1:8080" })
        EXPECT_EQ(mendedLine(drawnLine(line)), line) << line.toStdString();
}

// An address with its prefix length is grouped like a dotted phone number with a slash for a 7.
TEST(ConfusedCharacters, AnAddressWithItsPrefixLengthKeepsItsSlash)
{
    for (const QString line : { "inet 192.168.100.5/24 brd", "wg0 108.112.165.4/32", "10.4.118.1/8" })
        EXPECT_EQ(mended(line), line) << line.toStdString();
    EXPECT_EQ(mended("call 555.01/.4477"), "call 555.017.4477");
}

// An address's @ read as a G among capitals that hold a B too, or before a host whose dots came out
// as commas; its ending read as digits; a 7 read as a question mark inside a key.
TEST(ConfusedCharacters, AnAddresssSignAndEndingAndAKeysSevenReadAsOtherMarks)
{
    EXPECT_EQ(mended("586e914 SILVA.TOBIASGWONKA.CO.UK queue"), "586e914 SILVA.TOBIAS@WONKA.CO.UK queue");
    EXPECT_EQ(mended("OCONNOR.LUCIAGUMBRELLA.DEV"), "OCONNOR.LUCIA@UMBRELLA.DEV");
    EXPECT_EQ(mended("4baf10b sofia_sharmaGumbrella,dev token"), "4baf10b sofia_sharma@umbrella.dev token");
    EXPECT_EQ(mended("to larsen.vEpiedpiper.com"), "to larsen.v@piedpiper.com");
    EXPECT_EQ(mended("user=noor_oBacme.io"), "user=noor_o@acme.io");
    EXPECT_EQ(mended("token=SkD\u00A3SQ5PaIL9jiwST?fLCXIQ45AbLyLiBSILOOZO"), "token=SkDfSQ5PaIL9jiwST7fLCXIQ45AbLyLiBSILOOZO");
    EXPECT_EQ(mended("API_KEY=glpat-)ZfK2kDUXdfXvLz801vzZXtU8Uhqq"), "API_KEY=glpat-jZfK2kDUXdfXvLz801vzZXtU8Uhqq");
    EXPECT_EQ(mendedLine(drawnLine("SMTP_FROM=liam+queue@acme. 10")), "SMTP_FROM=liam+queue@acme.io");
    EXPECT_EQ(mendedLine(drawnLine("to JANE@ACME.10 now")), "to JANE@ACME.IO now");
    // Faces whose @ stands on the baseline, as tall as a capital, read it as one.
    EXPECT_EQ(mended("REPLY_TO=carlosPhooli.com"), "REPLY_TO=carlos@hooli.com");
    EXPECT_EQ(mended("NOTIFY_MAIL=janeBhooli.com"), "NOTIFY_MAIL=jane@hooli.com");
    EXPECT_EQ(mended("NOTIFY_MAIL=SHARMA.HANNAHBMASSIVE.10"), "NOTIFY_MAIL=SHARMA.HANNAH@MASSIVE.IO");
    EXPECT_EQ(mended("marcus_petrovaQweyland.co"), "marcus_petrova@weyland.co");
    EXPECT_EQ(mended("by TANAKA.SOFIAQNAKATOMI.ORG on"), "by TANAKA.SOFIA@NAKATOMI.ORG on");
    // The name's zero beside it read as an O or a G (IBM 3270 in kitty).
    EXPECT_EQ(mended("5 vvolkov7GBhooli.com"), "5 vvolkov7G@hooli.com");
    EXPECT_EQ(mended("FOdOF27 asharma%OPmassive.io"), "FOdOF27 asharma%O@massive.io");
    // Two G's, a number for a host, a question in prose: left as read.
    for (const QString line : { "WWW.GOOGLE.COM", "shop at eBay.com", "www.myBlog.com", "see myPage.com", "FIG.3.10", "f(x) = g(y) + h(z) ?", "ssh root@10.1.1.10", "jo@host.10.4", "who? what?", "ok@x.io", "GOPhooli.com", "16GBram" })
        EXPECT_EQ(mendedLine(drawnLine(line)), line) << line.toStdString();
}

// A bitmap face's 4 read as a d among a card's digits, and a 7 read as a slash at the start of a
// pod name's part or as the one slash inside a mixed-case key.
TEST(ConfusedCharacters, AFourReadAsADInACardAndASevenReadAsASlashInAKey)
{
    EXPECT_EQ(mended("visa   4503853277679d22   12/29"), "visa   4503853277679422   12/29");
    EXPECT_EQ(mended("| 4U64884433363704"), "| 4464884433363704");
    EXPECT_EQ(mended("gateway-invoice-dd3f9dad9c-/xyjl"), "gateway-invoice-dd3f9dad9c-7xyjl");
    EXPECT_EQ(mended("INFO token issued ShdvdvaDb/nuxuoilidEFzxceYxlPZ3gtpW6sPpc"), "INFO token issued ShdvdvaDb7nuxuoilidEFzxceYxlPZ3gtpW6sPpc");
    // Paths, a short hex id and a lower-case path of one slash keep theirs.
    for (const QString line : { "cd /srv/deploy-worker/releases/current", "id 4503853277679dad", "SKU 12U45", "4U6488443336370U", "usr/local/share/lumaforge-release",
             "deployment-worker-config/settings-production", "see src/components/ImageEditorToolbar2.tsx" })
        EXPECT_EQ(mended(line), line) << line.toStdString();
}

// A phone number's opening bracket read as a currency sign or a C; amounts keep their signs.
TEST(ConfusedCharacters, APhonesOpeningBracketReadAsACurrencySign)
{
    EXPECT_EQ(mended(QStringLiteral(u"callback to \u20AC741) 646-7375 queued")), "callback to (741) 646-7375 queued");
    EXPECT_EQ(mended("C741) 646-7375"), "(741) 646-7375");
    for (const QString& line : { QStringLiteral(u"paid \u20AC741 (646-7375)"), QStringLiteral("total $741) 646"), QStringLiteral("ABC741) 646-7375") })
        EXPECT_EQ(mended(line), line) << line.toStdString();
}

// An address's @ read as a registered or copyright sign, or as an accented e after a user's name
// that holds a digit, a dot, an underscore or a plus; a brand, a name with an accent and a host
// without a common ending stay as read.
TEST(ConfusedCharacters, AnAddresssSignReadAsARegisteredSignOrAnAccentedE)
{
    EXPECT_EQ(mended(QStringLiteral(u"NOTIFY_MAIL=omar_romero\u00AEumbrella.dev")), "NOTIFY_MAIL=omar_romero@umbrella.dev");
    EXPECT_EQ(mended(QStringLiteral(u"405848a 2026-05-17 hannah\u00AEmassive.io")), "405848a 2026-05-17 hannah@massive.io");
    EXPECT_EQ(mended(QStringLiteral(u"olivia.Larsen\u00A9wonka.co.uk")), "olivia.Larsen@wonka.co.uk");
    EXPECT_EQ(mended(QStringLiteral(u"to nschmidt67\u00E9umbrella.dev")), "to nschmidt67@umbrella.dev");
    for (const QString& line : { QStringLiteral(u"Acme\u00AE Cloud.com"), QStringLiteral(u"visit caf\u00E9bar.com"),
             QStringLiteral(u"ren\u00E9.io"), QStringLiteral(u"Lumaforge\u00A9 2026"), QStringLiteral(u"jo\u00AEhost.local") })
        EXPECT_EQ(mended(line), line) << line.toStdString();
}

// A 7 read as a question mark inside a phone number written in groups parted by blanks.
TEST(ConfusedCharacters, ASevenReadAsAQuestionMarkInBlankPartedGroups)
{
    EXPECT_EQ(mendedLine(drawnLine("+61 7?4 216 6616")), "+61 774 216 6616");
    EXPECT_EQ(mendedLine(drawnLine("+61 289 393 753?")), "+61 289 393 7537");
    EXPECT_EQ(mendedLine(drawnLine("call 555 010 014?")), "call 555 010 0147");
    for (const QString line : { "call 555 010 0143?", "rows 12 345 678?", "is 555 010 014 ok?" })
        EXPECT_EQ(mendedLine(drawnLine(line)), line) << line.toStdString();
}

// An address's @ read twice, as an accented e or a registered sign before the @ itself: the mark
// goes and its box joins the @'s, so the whole address is found and covered.
TEST(ConfusedCharacters, AnAddresssSignReadTwiceLosesTheMarkBeforeIt)
{
    RecognizedLine line = drawnLine(QStringLiteral(u"NOTIFY_MAIL=plarsen89\u00E9@umbrella.dev"));
    const qsizetype mark = line.text.indexOf(u'\u00E9');
    const QRectF both = line.charBoxes.at(mark).united(line.charBoxes.at(mark + 1));
    mendConfusedCharacters(line);
    EXPECT_EQ(line.text, "NOTIFY_MAIL=plarsen89@umbrella.dev");
    ASSERT_EQ(line.charBoxes.size(), line.text.size());
    EXPECT_EQ(line.charBoxes.at(mark), both);
    EXPECT_EQ(mendedLine(drawnLine(QStringLiteral(u"to omar_r\u00AE@acme.io"))), "to omar_r@acme.io");
    for (const QString& text : { QStringLiteral(u"caf\u00E9 @ home.com"), QStringLiteral(u"Acme\u00AE@ 2026") })
        EXPECT_EQ(mendedLine(drawnLine(text)), text) << text.toStdString();
    // A user name of one accented letter is kept, as its plain letter.
    EXPECT_EQ(mendedLine(drawnLine(QStringLiteral(u"\u00E9@acme.io"))), "e@acme.io");
}
