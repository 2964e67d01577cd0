#pragma once

#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scheme_handler.h"
#include "scheme_host.h"

// A publication served in-process, as the reader serves its own: the files packed into a
// container, a fresh profile with the content scheme registered for it, and one page to load
// its URLs into and to run scripts in.
namespace folivra::testing {

class ServedPublication {
  public:
    using ProfileSetUp = std::function<void(QWebEngineProfile&)>;

    // Packs files into container (the test program stands for the reader) and serves it.
    // setUp runs on the profile before the scheme is installed.
    ServedPublication(const std::string& container,
                      std::vector<std::pair<std::string, std::string>> files,
                      const ProfileSetUp& setUp = {});
    ~ServedPublication();

    QWebEngineProfile& Profile() { return *profile_; }
    // What the publication is served from: a test may point it at another file.
    ContentSchemeState& Content() { return content_; }
    QWebEnginePage& Page() { return *page_; }
    ContentSchemeHandler& Handler() { return handler_; }
    // Loads and evaluates in page from now on (a page of the profile with its own behaviour).
    void UsePage(std::unique_ptr<QWebEnginePage> page);

    // Loads the URL and waits for the engine's verdict.
    bool Load(const QUrl& url);
    bool Load(const std::string& contentUrl);
    // The script's value, or "<no answer>" when the engine gives none in time.
    QVariant Evaluate(const QString& script);

    // Stops serving: the page goes and the scheme is unregistered. The destructor does it too.
    void Close();

  private:
    ContentSchemeState content_;
    ContentSchemeHandler handler_{content_};
    std::unique_ptr<QWebEngineProfile> profile_;
    std::unique_ptr<ProfileSchemeHost> host_;
    std::unique_ptr<QWebEnginePage> page_;
    bool open_ = true;
};

}  // namespace folivra::testing
