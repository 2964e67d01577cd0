#include "local_files.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace folivra {
namespace {

// Every request of the profile passes here on the engine's I/O thread; file: ones are refused.
// The object holds no state, so calls from that thread need no lock.
class LocalFileBlocker : public QWebEngineUrlRequestInterceptor {
  public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (info.requestUrl().isLocalFile() ||
            info.requestUrl().scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) {
            info.block(true);
        }
    }
};

}  // namespace

void KeepPagesFromLocalFiles(QWebEngineProfile& profile) {
    profile.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    profile.setUrlRequestInterceptor(new LocalFileBlocker(&profile));
}

}  // namespace folivra
