/*
 * Writes the test build's load report: the constructor sends the view's finished loads to Write
 * and the page's start of sound to an "audible" line, and WriteLine appends every line.
 */
#include "test_report.h"

#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <exception>

#include "qt_text.h"
#include "url_mapping.h"

namespace folivra::testing {

TestReport::TestReport(QWebEngineView& view, const ContentSchemeState& content, const QString& path)
    : QObject(&view), view_(view), content_(content), path_(path) {
    connect(&view_, &QWebEngineView::loadFinished, this, &TestReport::Write);
    connect(view_.page(), &QWebEnginePage::recentlyAudibleChanged, this, [this](bool audible) {
        if (audible) WriteLine(QStringLiteral("audible"));
    });
}

void TestReport::Write(bool ok) {
    WriteLine(ok ? QStringLiteral("ok") : QStringLiteral("failed"));
}

void TestReport::WriteLine(const QString& status) {
    const QUrl url = view_.url();
    QString location = url.toString();
    // Content URLs are turned back into the core's form through the content state's temporary
    // folder.
    try {
        if (IsContentUrl(url)) {
            location = ContentUrlFromEngine(url, FromAnsi(content_.TempFolder));
        }
    } catch (const std::exception&) {
        // The engine's form of the URL is reported instead.
    }
    QFile file(path_);
    // The file is opened anew for each line; a line is dropped when it cannot be opened.
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        file.write(QStringLiteral("%1\t%2\t%3\n").arg(status, location, view_.title()).toUtf8());
    }
}

}  // namespace folivra::testing
