#include "local_files.h"

#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

namespace folivra {
namespace {

// Every request of the profile passes here, whatever asks for it (a navigation, a frame, an
// element, XMLHttpRequest, fetch); file: ones are refused. The object holds no state, so it
// needs no lock whichever thread the engine calls it on. The engine's own switch for file access
// of local content cannot serve: this engine applies it to every local scheme, so pages of the
// content scheme could then no longer load the publication's own style sheets and scripts.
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
    profile.setUrlRequestInterceptor(new LocalFileBlocker(&profile));
}

}  // namespace folivra
