/*
 * Builds the reader window from the publication packed into the program file, and shows any
 * failure of that build in a message box. BuildWindow reads the trailer for the publication id and
 * its registry key. It then loads the settings and page list, and applies the title, text size,
 * window, toolbar and protection options. Last, it navigates to the chosen start page. Create and
 * Show wrap BuildWindow and ShowFirstTime so that any exception reaches ShowError instead of the
 * platform. ShowFirstTime reads settings that only BuildWindow loads, so it must come after it.
 */
#include "reader_controller.h"

#include <exception>
#include <filesystem>

#include "message_text.h"
#include "page_list.h"
#include "product.h"
#include "registry.h"
#include "text_helpers.h"
#include "trailer.h"

namespace folivra {
namespace {

// Printed at the foot of every page; 0xB7 is the middle dot of the 8-bit code page.
std::string PrintFooter() {
    std::string footer = "Publication made with ";
    footer.append(kProductNameAndVersion).append(" \xB7 ").append(kProductAddress);
    return footer;
}

// The last byte is compared as unsigned, so an 8-bit letter counts above "."; "Failed" gains a
// full stop, "Done." and "Stop!" do not.
bool EndsAboveFullStop(const std::string& message) {
    return !message.empty() && static_cast<unsigned char>(message.back()) > '.';
}

}  // namespace

std::string ReaderUserAgent() {
    std::string agent(kProductNameAndVersion);
    agent.append(" - ").append(kProductAddress);
    return agent;
}

std::string DefaultApplicationTitle(const std::string& exePath) {
    // The file name is cut from the 8-bit text itself: the file system library would re-encode it.
    constexpr bool kBackslashSeparates = std::filesystem::path::preferred_separator == '\\';
    // Without any separator, find_last_of gives npos and npos + 1 wraps to 0, keeping the whole
    // path; "C:\Books\MYBOOK.EXE" gives "MYBOOK.EXE", then "MYBOOK", then "Mybook".
    std::string name = exePath.substr(exePath.find_last_of(kBackslashSeparates ? "\\/" : "/") + 1);
    name = name.substr(0, name.find('.'));
    if (name.empty()) return name;
    return name.front() + LowerAscii(std::string_view(name).substr(1));
}

ReaderController::ReaderController(ReaderPlatform platform, ContentSchemeState& content)
    : platform_(platform), content_(content) {}

void ReaderController::Create() {
    try {
        BuildWindow();
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

void ReaderController::Show() {
    try {
        ShowFirstTime();
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

void ReaderController::ShowError(const std::string& message) {
    std::string text = message;
    if (EndsAboveFullStop(text)) text += '.';
    // The caption is whatever application title is set at the time, which is the publication's
    // title and version once BuildWindow has set it.
    ShowMessageBox(text, platform_.desktop.ApplicationTitle(), MessageIcon::Error);
}

void ReaderController::ShowMessageBox(const std::string& text, const std::string& caption,
                                      MessageIcon icon) {
    platform_.desktop.ShowMessage(MessageBoxText(text), caption, icon);
}

void ReaderController::BuildWindow() {
    RegisterContentScheme(content_);
    const std::string& exePath = content_.ExePath;

    TContainerTrailer trailer;
    ReadContainerTrailer(exePath, trailer);
    // Settings().Load and every registry value below need the id and key, so these come first.
    publicationId_ = PublicationIdOf(trailer.SignatureText());
    publicationKey_ = folivra::PublicationKey(publicationId_);

    platform_.browser.SetPrintFooter(PrintFooter());
    // Both are emptied before loading so that nothing from an earlier build survives a failed or
    // partial load.
    settings_.Clear();
    pageList_.clear();
    settings_.Load(exePath, publicationId_);
    pageList_ = ExtractPageList(settings_.Lines());

    RegWriteString(publicationKey_, "Title", Setting("TITLE"), RegistryHive::LocalMachine);
    currentPagePath_ = RegReadString(publicationKey_, "LastPage", RegistryHive::LocalMachine);
    currentPageNumber_ = 0;
    // Before the first navigation the browser holds no document, and the level starts at 0.
    textSizeLevel_ = platform_.browser.HasDocument() ? platform_.browser.TextZoomLevel() : 0;
    // This may replace the level just set, when a valid zoom was stored for this publication.
    RestoreTextSize();

    const std::string caption = Setting("TITLE") + " " + Setting("VERSION");
    platform_.window.SetCaption(caption);
    platform_.desktop.SetApplicationTitle(caption);

    ApplyWindowSettings();
    SetupToolbarAndBanners();
    if (IsTrue(Setting("ONCLOSEESC"))) RegisterEscHotKey();
    if (IsTrue(Setting("SECURITYMOUSE"))) WithholdRightButton();
    // The selection option is applied whatever the setting says, while the right-button filter is
    // installed only when the setting is on.
    SetTextSelectionOption(IsTrue(Setting("SECURITYCUT")));
    platform_.browser.SetNetworkAllowed(IsTrue(Setting("ALLOWNETWORK")));

    const ReadingPosition start = ChooseStartPage(settings_, pageList_, publicationKey_);
    currentPagePath_ = start.pagePath;
    currentPageNumber_ = start.pageNumber;
    // Until the start page is complete, the place to restore waits here, with resumedPage_ naming
    // the page it belongs to.
    pendingPlace_ = start.place;
    resumedPage_ = start.pagePath;
    platform_.browser.Navigate(ContentUrl(currentPagePath_));
    flashHandled_ = false;
    RestoreContentsPane();
}

void ReaderController::ShowFirstTime() {
    if (IsTrue(Setting("INTERFACEMAXIMIZED"))) platform_.frame.Maximize();
    if (IsTrue(Setting("ONSTARTMESSAGESHOW"))) {
        ShowMessageBox(MessageText(Setting("ONSTARTMESSAGE")), Setting("TITLE"),
                       MessageIcon::Information);
    }
}

void ReaderController::WithholdRightButton() {
    platform_.desktop.InstallRightButtonFilter();
}

// Called whatever the setting says, so the browser's option always matches it.
void ReaderController::SetTextSelectionOption(bool selectionDisabled) {
    platform_.browser.SetSelectionDisabled(selectionDisabled);
}

}  // namespace folivra
