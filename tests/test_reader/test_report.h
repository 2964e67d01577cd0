#pragma once

#include <QObject>
#include <QString>

#include "content_scheme.h"

class QWebEngineView;

namespace folivra::testing {

// The load report of the reader's test build: appends to the file at path one line per finished
// top-level load: "ok" or "failed", the content URL as the core sees it and the document's title,
// separated by tabs, in UTF-8; and a line that begins with "audible" each time the page starts to
// make sound; and a line that begins with "search" for what the search box shows. Owned by the
// view.
class TestReport : public QObject {
    Q_OBJECT
  public:
    TestReport(QWebEngineView& view, const ContentSchemeState& content, const QString& path);

    // Appends "<what>\t<content URL>\t<title>" (the search box tells what it shows this way).
    void WriteLine(const QString& what);

  private:
    void Write(bool ok);

    QWebEngineView& view_;
    const ContentSchemeState& content_;
    QString path_;
};

}  // namespace folivra::testing
