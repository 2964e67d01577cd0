// Navigation tracking: the reader follows the browser through its before-navigate,
// navigate-complete and document-complete events.
#include <cstdio>
#include <exception>

#include "flash_page.h"
#include "link_rules.h"
#include "page_list.h"
#include "reader_controller.h"
#include "text_helpers.h"

namespace folivra {
namespace {

constexpr std::string_view kDiagnosticsSwitch = "DEBUGMODE";

std::string DiagnosticsSegment(std::int32_t number, const std::string& path,
                               const std::string& temporaryPath) {
    return " - PaginaActual: " + std::to_string(number) + " - PaginaWeb: " + path +
           " - PaginaTemporal: " + temporaryPath;
}

}  // namespace

bool ReaderController::DiagnosticsMode() const {
    return platform_.desktop.CommandLineArgument(1) == kDiagnosticsSwitch;
}

// A top-level link to the web or to mail opens on the desktop instead, and an address a page may
// not reach (the network unless the author allows it, local files, the reader's own resources)
// is refused. Of the rest, only a navigation to a page at the top level of the publication can
// be cancelled: one whose page path equals the file name of the document on screen, wherever that
// document lies.
void ReaderController::BeforeNavigate(NavigationLevel level, const std::string& url, bool& cancel) {
    if (Closed()) return;  // the settings are gone
    try {
        const bool topLevel = level == NavigationLevel::TopLevel;
        if (topLevel && OpensOnDesktop(url)) {
            cancel = true;
            OpenOnDesktop(url);
            return;
        }
        if (!PageMayRequest(url, topLevel, IsTrue(Setting("ALLOWNETWORK")))) {
            cancel = true;
            return;
        }
        const std::string target = PagePath(url, settings_);
        const std::string onScreen = PagePath(platform_.browser.LocationURL(), settings_);
        if (target == FileNamePart(onScreen)) cancel = true;
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

// A publication with an exit password keeps its reader inside it (a classroom kiosk, an exam): a
// browser or mail window would be a way out past the password, so there such links open nothing.
void ReaderController::OpenOnDesktop(const std::string& url) {
    if (IsTrue(Setting("ONCLOSEPASSWORDSHOW"))) return;
    platform_.desktop.OpenOnDesktop(url);
}

// Only the first navigate-complete between two top-level document completions runs the Flash
// check. A prepared copy of a Flash page (a page under the temporary folder) is never prepared
// again, even when the engine completes the page that embeds the movie before the copy arrives:
// its check is skipped and the temporary page path keeps the page that embeds the movie.
void ReaderController::NavigateComplete(NavigationLevel /*level*/, const std::string& url) {
    if (Closed()) return;
    try {
        if (!flashHandled_ && !IsUnderTempFolder(content_, platform_.browser.LocationURL())) {
            temporaryPagePath_ = PrepareFlashPage(content_, platform_.browser)
                                     ? PagePath(url, settings_)
                                     : std::string();
        }
        flashHandled_ = true;
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

void ReaderController::DocumentComplete(NavigationLevel level, const std::string& url) {
    if (level != NavigationLevel::TopLevel || Closed()) return;
    try {
        currentPagePath_ = FieldAt(url, ':', 2);
        pageOnScreenIsPublication_ = KindOfAddress(url) == AddressKind::Publication;
        if (const auto number = PageNumberOf(currentPagePath_, pageList_, settings_)) {
            currentPageNumber_ = *number;
        }
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
    flashHandled_ = false;
    if (DiagnosticsMode()) {
        platform_.window.SetCaption(
            platform_.window.Caption() +
            DiagnosticsSegment(currentPageNumber_, currentPagePath_, temporaryPagePath_));
    }
    MarkPendingSearchMatch();
    RestorePendingPlace();
}

void ReaderController::ReloadPage() {
    if (Closed() || !platform_.browser.HasDocument()) return;
    try {
        pendingPlace_ = platform_.browser.PlaceOnPage();
        resumedPage_ = PagePath(platform_.browser.LocationURL(), settings_);
        platform_.browser.Reload();
    } catch (const std::exception& error) {
        pendingPlace_.reset();
        ShowError(error.what());
    }
}

// Only the first page complete after the start or the reload can be the page whose place was
// kept; a page the reader reached otherwise opens at its top.
void ReaderController::RestorePendingPlace() {
    if (!pendingPlace_) return;
    const std::int32_t place = *pendingPlace_;
    pendingPlace_.reset();
    try {
        if (PagePath(currentPagePath_, settings_) != resumedPage_) return;
        platform_.browser.RestorePlaceOnPage(place);
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

}  // namespace folivra
