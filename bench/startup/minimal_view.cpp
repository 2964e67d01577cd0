// The least a Qt web engine program does to show one page from a plain file: the yardstick for the
// reader's start-up in run.sh. Usage: minimal_view <page.htm> <report file>; one line is appended
// to the report file when the page has loaded.
#include <QApplication>
#include <QFile>
#include <QWebEngineView>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        qCritical("usage: minimal_view <page.htm> <report file>");
        return 2;
    }
    const QString report = QString::fromLocal8Bit(argv[2]);
    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) {
        QFile file(report);
        if (file.open(QIODevice::Append | QIODevice::Text)) {
            file.write(ok ? "ok\n" : "failed\n");
        }
    });
    view.resize(688, 446);
    view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    view.show();
    return app.exec();
}
