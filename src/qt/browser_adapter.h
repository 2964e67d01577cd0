#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "content_scheme.h"
#include "platform.h"

class QWebEngineView;

namespace folivra {

class PagePrinter;

// The embedded browser as the reader window's behaviour sees it.
class BrowserAdapter : public QObject, public IBrowser {
    Q_OBJECT
  public:
    // findRequested opens the reader's find bar. URLs are told as the content scheme's state
    // gives them.
    BrowserAdapter(QWebEngineView& view, const ContentSchemeState& content,
                   std::function<void()> findRequested = {});

    void Navigate(const std::string& url) override;
    bool HasDocument() const override { return hasDocument_; }
    // The document on screen, "" before the first one.
    std::string LocationURL() const override;
    // A top-level document has been committed.
    void SetHasDocument() { hasDocument_ = true; }
    std::int32_t TextZoomLevel() override;
    void SetPrintFooter(const std::string& text) override { printFooter_ = text; }
    void SetSelectionDisabled(bool disabled) override;
    void SetNetworkAllowed(bool allowed) override;
    bool GoBack() override;
    bool GoForward() override;
    void Stop() override;
    void Reload() override;
    void Print(bool withDialog) override;
    BrowserZoomRange ZoomRange() override;
    void SetZoom(std::int32_t level) override;
    void ShowFind() override;
    std::optional<std::int32_t> PlaceOnPage() override;
    void RestorePlaceOnPage(std::int32_t place) override;

    // Kept for printing, in the publication's code page.
    const std::string& PrintFooter() const { return printFooter_; }
    // What prints the document.
    PagePrinter& Printer() { return *printer_; }

  private:
    QWebEngineView& view_;
    const ContentSchemeState& content_;
    std::function<void()> findRequested_;
    PagePrinter* printer_;
    bool hasDocument_ = false;
    std::string printFooter_;
};

}  // namespace folivra
