// The delivered user manual: in every language a section for each page and dialog the main window
// opens, the same sections in each language, and every link and picture in place.
#include "PageFactory.h"
#include "TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace {

// The help directory comes from the build-time macro TOVREL_HELP_DIR, and each language's manual
// lies at HelpDir/<language>/index.html.
const QString HelpDir = QStringLiteral(TOVREL_HELP_DIR);
// Both data functions iterate this list, so adding a language here adds rows for it to every
// parameterised test.
const QStringList Languages = {QStringLiteral("zh"), QStringLiteral("en")};

QString documentPath(const QString &language)
{
    return HelpDir + QLatin1Char('/') + language + QStringLiteral("/index.html");
}

// Returns an empty string when the file cannot be opened, so callers treat an empty result as a
// missing manual.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Collects capture group 1 of every match in document order, keeping duplicates; the pattern must
// therefore contain at least one group.
QStringList captures(const QString &text, const QString &pattern)
{
    QStringList found;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(1);
    return found;
}

// The whitespace before id keeps attributes such as data-id out of the set, and repeated ids
// collapse into one entry.
QSet<QString> anchors(const QString &document)
{
    const QStringList ids = captures(document, QStringLiteral("\\sid=\"([^\"]+)\""));
    return QSet<QString>(ids.begin(), ids.end());
}

} // namespace

class HelpManualTest : public QObject
{
    Q_OBJECT

private slots:
    // One row per language and help section, named like "en <section>", so a missing section is
    // reported together with its language.
    void sectionForEverythingOpened_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("section");
        for (const QString &language : Languages)
            for (const QString &section : PageFactory::helpSections())
                QTest::newRow(qPrintable(language + QLatin1Char(' ') + section)) << language << section;
    }

    void sectionForEverythingOpened()
    {
        QFETCH(QString, language);
        QFETCH(QString, section);
        const QString document = readText(documentPath(language));
        QVERIFY2(!document.isEmpty(), qPrintable(documentPath(language)));
        // A section is a heading with the anchor, not a bare mention.
        const QRegularExpression heading(QStringLiteral("<h[1-4][^>]*\\sid=\"%1\"").arg(section));
        // The id may sit anywhere in the opening tag of an h1 to h4 heading; an id on a div or
        // span does not count as a section.
        QVERIFY2(heading.match(document).hasMatch(), qPrintable(section));
    }

    void languagesHoldTheSameSections()
    {
        const QString chinese = readText(documentPath(QStringLiteral("zh")));
        const QString english = readText(documentPath(QStringLiteral("en")));
        QVERIFY(chinese.contains(QStringLiteral("<html lang=\"zh-CN\">")));
        QVERIFY(english.contains(QStringLiteral("<html lang=\"en\">")));
        // Comparing sets ignores order and repeats: the two manuals pass when they hold the same
        // anchor ids, even if the sections are arranged differently.
        QCOMPARE(anchors(chinese), anchors(english));
    }

    void linksAndPicturesResolve_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString &language : Languages)
            QTest::newRow(qPrintable(language)) << language;
    }

    // Every link stays inside the delivered manual (it is read without a network) and reaches a
    // file and, when it names one, an anchor of that file; every picture is an image that loads.
    void linksAndPicturesResolve()
    {
        QFETCH(QString, language);
        const QString path = documentPath(language);
        const QString document = readText(path);
        const QDir base = QFileInfo(path).absoluteDir();
        // canonicalFilePath resolves symlinks and ".." steps and is empty for a path that does not
        // exist, so the containment check below works on real locations.
        const QString root = QFileInfo(HelpDir).canonicalFilePath();
        const QStringList links = captures(document, QStringLiteral("\\shref=\"([^\"]*)\""));
        // Requires more links than help sections, so a manual with no links, or only one link per
        // section, fails.
        QVERIFY(links.size() > PageFactory::helpSections().size());
        for (const QString &link : links) {
            const QUrl url(link);
            QVERIFY2(url.isRelative(), qPrintable(link));
            // A link made only of a fragment, such as "#intro", has an empty path and resolves to
            // the document itself.
            const QString target = url.path().isEmpty() ? path : base.absoluteFilePath(url.path());
            const QString canonical = QFileInfo(target).canonicalFilePath();
            // Appending "/" to root keeps a sibling directory whose name merely starts with the
            // help directory's name from passing as inside it.
            QVERIFY2(!canonical.isEmpty() && canonical.startsWith(root + QLatin1Char('/')), qPrintable(link));
            if (url.hasFragment())
                QVERIFY2(anchors(readText(target)).contains(url.fragment()), qPrintable(link));
        }
        const QStringList pictures = captures(document, QStringLiteral("<img\\s[^>]*src=\"([^\"]*)\""));
        QVERIFY(!pictures.isEmpty());
        for (const QString &picture : pictures) {
            QVERIFY2(QUrl(picture).isRelative(), qPrintable(picture));
            const QImage image(base.absoluteFilePath(picture));
            // A file that loads but is 100 pixels wide or less still fails.
            QVERIFY2(!image.isNull() && image.width() > 100, qPrintable(picture));
        }
    }
};

TOVREL_TEST_MAIN(HelpManualTest)
#include "tst_helpmanual.moc"
