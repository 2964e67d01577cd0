// The contents pane in the reader run as a user runs it: a real documentation site (Python's, as
// Debian installs it) packed by folivra-pack with its contents page, used with the keyboard and
// the mouse; and a small site whose contents come from the page list, with the pane remembered
// across a restart.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "reader_session.h"
#include "test_publication.h"

using namespace folivra::testing;

namespace {

const QString kPythonDocs = QStringLiteral("/usr/share/doc/python3.11/html");

// Writes the settings file and packs the folder with folivra-pack; true when it packed.
bool Pack(const QString& folder, const QString& settings, const QString& out) {
    const QString settingsFile = folder + QStringLiteral(".settings");
    QFile file(settingsFile);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(settings.toUtf8());
    file.close();
    QProcess pack;
    pack.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pack.start(QStringLiteral(FOLIVRA_PACK),
               {"pack", folder, "-o", out, "--settings", settingsFile, "--no-search", "--reader",
                QStringLiteral(FOLIVRA_READER)});
    return pack.waitForFinished(kSessionTimeoutMs * 2) && pack.exitCode() == 0;
}

// Copies a folder with its sub-folders, following links (Debian links the docs' scripts to
// shared copies), leaving out what the pages never show.
bool CopyTree(const QString& from, const QString& to) {
    return QProcess::execute(QStringLiteral("cp"), {"-rL", from, to}) == 0 &&
           QDir(to + "/_sources").removeRecursively() &&
           QDir(to + "/_downloads").removeRecursively();
}

QString Settings(const QString& title, const QString& start, const QString& extra) {
    return "TITLE=" + title + "\nVERSION=1\nSTARTPAGE=" + start +
           "\nINTERFACESIZE=1000x700\nINTERFACEBORDER=2\n" + extra +
           QString::fromLatin1(kHiddenToolbar).replace("\r\n", "\n");
}

}  // namespace

class ContentsPaneTest : public QObject {
    Q_OBJECT
  private slots:
    void realDocumentationWithItsContentsPage();
    void pageListContentsAndARestart();

  private:
    void Open(const QString& publication, const QString& title, const QStringList& arguments);
    // Waits until the load report holds a line that begins with this text and a tab, after the
    // lines there were at the mark (the report adds the address and title on screen).
    bool WaitReport(const QString& line);
    void Mark() { seen_ = reader_->Loads().size(); }
    // The window's caption, without the blank at its end.
    QString Caption() { return RunTool("xdotool", {"getwindowname", window_}); }
    void Close();

    QTemporaryDir dir_;
    std::unique_ptr<ReaderProcess> reader_;
    QString window_;
    qsizetype seen_ = 0;
};

void ContentsPaneTest::Open(const QString& publication, const QString& title,
                            const QStringList& arguments) {
    reader_ = std::make_unique<ReaderProcess>(
        publication, dir_.filePath(QStringLiteral("registry.db")), arguments);
    QVERIFY(reader_->Started());
    window_ = reader_->WaitWindow(title);
    QVERIFY(!window_.isEmpty());
    Focus(window_);
}

bool ContentsPaneTest::WaitReport(const QString& line) {
    return WaitUntil([&] {
        const QStringList lines = reader_->Loads().mid(seen_);
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& l) { return l.startsWith(line + u'\t'); });
    });
}

void ContentsPaneTest::Close() {
    Focus(window_);
    Key(QStringLiteral("alt+F4"));
    QVERIFY(reader_->EndsWell());
    reader_.reset();
}

// The tree comes from contents.html; F9 shows it with the focus in it; a letter, Right, Down and
// Enter open an entry, a click another; each time the page on screen (the diagnostics caption)
// and the marked entry follow.
void ContentsPaneTest::realDocumentationWithItsContentsPage() {
    QVERIFY2(QFile::exists(kPythonDocs + "/contents.html"),
             "Python's documentation (python3.11-doc) is installed by scripts/install-deps.sh");
    QVERIFY(dir_.isValid());
    const QString site = dir_.filePath(QStringLiteral("python"));
    QVERIFY(CopyTree(kPythonDocs, site));
    const QString publication = dir_.filePath(QStringLiteral("python-docs"));
    QVERIFY(Pack(site, Settings("Python Docs", "contents.html", "CONTENTSPAGE=contents.html\n"),
                 publication));

    STEP(Open(publication, QStringLiteral("Python Docs 1"), {QStringLiteral("DEBUGMODE")}));
    QVERIFY(reader_->WaitLoad(
        QStringLiteral("ok\tFolivra:contents.html\tPython Documentation contents \u2014 Python "
                       "3.11.2 documentation")));
    Mark();
    Key(QStringLiteral("F9"));
    QVERIFY(WaitReport(QStringLiteral("contents\tshown")));

    // "g" goes to Glossary among the entries at the top; Enter opens it.
    Mark();
    Type(QStringLiteral("g"));
    Key(QStringLiteral("Return"));
    QVERIFY(WaitReport(QStringLiteral("contents\tmarked\tGlossary")));
    QVERIFY(WaitUntil(
        [&] { return Caption().endsWith("PaginaWeb: glossary.html - PaginaTemporal:"); }));

    // Home, then Right opens the first branch and Down goes to its first child.
    Mark();
    Key(QStringLiteral("Home"));
    Key(QStringLiteral("Right"));
    Key(QStringLiteral("Down"));
    Key(QStringLiteral("Return"));
    QVERIFY(WaitUntil([&] { return Caption().contains("PaginaWeb: whatsnew/3.11.html"); }));
    QVERIFY(WaitReport(QStringLiteral("contents\tmarked\tWhat\u2019s New In Python 3.11")));

    // A click on the first row (below the frame's title bar) opens the first entry.
    Mark();
    Key(QStringLiteral("Home"));
    RunTool("xdotool", {"mousemove", "--window", window_, "40", "38", "click", "1"});
    QVERIFY(WaitReport(QStringLiteral("contents\tmarked\tWhat\u2019s New in Python")));
    QVERIFY(WaitUntil(
        [&] { return Caption().endsWith("PaginaWeb: whatsnew/index.html - PaginaTemporal:"); }));
    STEP(Close());
}

// Pages under their titles with their headings; the entry of the start page is marked; the pane
// comes back shown after a restart, and F9 hides it.
void ContentsPaneTest::pageListContentsAndARestart() {
    QVERIFY(dir_.isValid());
    const QString site = dir_.filePath(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(site));
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(site + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("a.htm", "<title>Alpha</title><h2 id='one'>One</h2><p>a</p>");
    write("b.htm", "<title>Beta</title><p>b</p>");
    const QString publication = dir_.filePath(QStringLiteral("small-pub"));
    QVERIFY(
        Pack(site,
             Settings("Small", "a.htm", "##### PAGES #####\na.htm|0|\nb.htm|1|\n##### END #####\n"),
             publication));

    STEP(Open(publication, QStringLiteral("Small 1"), {}));
    QVERIFY(reader_->WaitLoad(QStringLiteral("ok\tFolivra:a.htm\tAlpha")));
    Mark();
    Key(QStringLiteral("F9"));
    QVERIFY(WaitReport(QStringLiteral("contents\tmarked\tAlpha")));
    Mark();
    Key(QStringLiteral("Right"));  // Alpha's headings
    Key(QStringLiteral("Down"));
    Key(QStringLiteral("Return"));
    QVERIFY(WaitReport(QStringLiteral("contents\tmarked\tOne")));
    Mark();
    Key(QStringLiteral("Down"));
    Key(QStringLiteral("Return"));
    QVERIFY(WaitReport(QStringLiteral("ok\tFolivra:b.htm")));
    QVERIFY(WaitReport(QStringLiteral("contents\tmarked\tBeta")));
    STEP(Close());

    STEP(Open(publication, QStringLiteral("Small 1"), {}));
    seen_ = 0;
    QVERIFY(WaitReport(QStringLiteral("contents\tshown")));
    Mark();
    Key(QStringLiteral("F9"));
    QVERIFY(WaitReport(QStringLiteral("contents\thidden")));
    STEP(Close());
}

QTEST_GUILESS_MAIN(ContentsPaneTest)
#include "contents_pane_test.moc"
