/*
 * Appends a line to the file named by FOLIVRA_TEST_REPORT whenever the view finishes a load. With
 * the variable unset, the constructor connects nothing and Write never runs.
 */
#include "test_report.h"

#include <QFile>
#include <QWebEngineView>

#include "content_scheme.h"
#include "qt_text.h"
#include "url_mapping.h"

namespace folivra {

TestReport::TestReport(QWebEngineView& view)
    : view_(view), path_(qEnvironmentVariable("FOLIVRA_TEST_REPORT")) {
    if (!path_.isEmpty()) {
        connect(&view_, &QWebEngineView::loadFinished, this, &TestReport::Write);
    }
}

void TestReport::Write(bool ok) {
    const QUrl url = view_.url();
    const QString location = IsContentUrl(url)
                                 ? ContentUrlFromEngine(url, FromAnsi(ProtocolModule().TempFolder))
                                 : url.toString();
    QFile file(path_);
    // The file is opened afresh for each line, in append mode; when it cannot be opened, the line
    // is dropped.
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        file.write(
            QStringLiteral("%1\t%2\t%3\n")
                .arg(ok ? QStringLiteral("ok") : QStringLiteral("failed"), location, view_.title())
                .toUtf8());
    }
}

}  // namespace folivra
