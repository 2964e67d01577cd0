// The least a Qt web engine program does to show one page from a plain file: the yardstick for the
// reader's start-up in run.sh. Usage: minimal_view <page.htm> [WIDTHxHEIGHT]; when the page has
// loaded, one line is appended to the file named by FOLIVRA_TEST_REPORT, as the reader's test
// build does. The window takes the size given, so both programs paint the same area.
#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QWebEngineView>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        qCritical("usage: minimal_view <page.htm>");
        return 2;
    }
    const QString report = qEnvironmentVariable("FOLIVRA_TEST_REPORT");
    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) {
        QFile file(report);
        if (file.open(QIODevice::Append | QIODevice::Text)) {
            file.write(ok ? "ok\n" : "failed\n");
        }
    });
    const QStringList size = argc > 2 ? QString::fromLatin1(argv[2]).split('x') : QStringList();
    if (size.size() == 2) {
        view.resize(size[0].toInt(), size[1].toInt());
    } else {
        view.resize(688, 446);
    }
    view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    view.show();
    return app.exec();
}
