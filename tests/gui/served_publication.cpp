/*
 * Serves a packed publication inside the test program through a fresh web engine profile and page.
 * The constructor packs the files, runs the caller's set-up on the profile, installs the scheme
 * host and registers the content state. Load and Evaluate then wait on the page's signal or
 * callback. Close, also run by the destructor, drops the page before unregistering the scheme.
 */
#include "served_publication.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include "content_scheme.h"
#include "test_publication.h"
#include "url_mapping.h"

namespace folivra::testing {

ServedPublication::ServedPublication(const std::string& container,
                                     std::vector<std::pair<std::string, std::string>> files,
                                     const ProfileSetUp& setUp)
    : content_(container) {
    // No reader program inside: the test program serves the site itself.
    PackPublication(container, {}, "TITLE=x\r\n", std::move(files));
    profile_ = std::make_unique<QWebEngineProfile>();
    if (setUp) setUp(*profile_);
    host_ = std::make_unique<ProfileSchemeHost>(*profile_, handler_);
    content_.SchemeHost = host_.get();
    RegisterContentScheme(content_);
    page_ = std::make_unique<QWebEnginePage>(profile_.get());
}

ServedPublication::~ServedPublication() {
    Close();
}

void ServedPublication::UsePage(std::unique_ptr<QWebEnginePage> page) {
    page_ = std::move(page);
}

bool ServedPublication::Load(const QUrl& url) {
    QSignalSpy finished(page_.get(), &QWebEnginePage::loadFinished);
    page_->load(url);
    // False both on timeout and when the engine reports a failed load; the first argument of the
    // first loadFinished emission is its ok flag.
    return finished.wait(30000) && finished.first().first().toBool();
}

bool ServedPublication::Load(const std::string& contentUrl) {
    return Load(EngineUrlFromText(contentUrl));
}

QVariant ServedPublication::Evaluate(const QString& script) {
    QVariant result;
    bool done = false;
    page_->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000)) return QStringLiteral("<no answer>");
    return result;
}

void ServedPublication::Close() {
    // open_ makes a second Close, such as the destructor's after an explicit one, do nothing.
    if (!open_) return;
    open_ = false;
    page_.reset();
    UnregisterContentScheme(content_);
    content_.SchemeHost = nullptr;
}

}  // namespace folivra::testing
