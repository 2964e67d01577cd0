#pragma once

#include <QObject>
#include <QString>

class QWebEngineView;

namespace folivra {

// For tests only: when the environment names a file in FOLIVRA_TEST_REPORT, the reader appends
// one line per finished top-level load: "ok" or "failed", the content URL as the core sees it and
// the document's title, separated by tabs, in UTF-8; and a line that begins with "audible" each
// time the page starts to make sound. Without the variable nothing is written.
class TestReport : public QObject {
    Q_OBJECT
  public:
    explicit TestReport(QWebEngineView& view);

    // Appends "<what>\t<content URL>\t<title>" (the search box tells what it shows this way).
    void WriteLine(const QString& what);
    bool Active() const { return !path_.isEmpty(); }

  private:
    void Write(bool ok);

    QWebEngineView& view_;
    QString path_;
};

}  // namespace folivra
