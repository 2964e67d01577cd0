#include "reader_controller.h"

#include <exception>
#include <filesystem>

#include "content_scheme.h"
#include "message_text.h"
#include "page_list.h"
#include "registry.h"
#include "text_helpers.h"
#include "trailer.h"

namespace folivra {
namespace {

// Printed at the foot of every page; 0xB7 is the middle dot of the 8-bit code page.
std::string PrintFooter() {
    std::string footer = "Publication made with Folivra 3.0 \xB7 ";
    footer.append(kProductAddress);
    return footer;
}

bool EndsAboveFullStop(const std::string& message) {
    return !message.empty() && static_cast<unsigned char>(message.back()) > '.';
}

}  // namespace

std::string ReaderUserAgent() {
    std::string agent = "Folivra 3.0 - ";
    agent.append(kProductAddress);
    return agent;
}

std::string DefaultApplicationTitle(const std::string& exePath) {
    // The file name is cut from the 8-bit text itself: the file system library would re-encode it.
    constexpr bool kBackslashSeparates = std::filesystem::path::preferred_separator == '\\';
    std::string name = exePath.substr(exePath.find_last_of(kBackslashSeparates ? "\\/" : "/") + 1);
    name = name.substr(0, name.find('.'));
    if (name.empty()) return name;
    return name.front() + LowerAscii(std::string_view(name).substr(1));
}

ReaderController::ReaderController(ReaderPlatform platform) : platform_(platform) {}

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
    platform_.desktop.ShowMessage(text, platform_.desktop.ApplicationTitle(), MessageIcon::Error);
}

void ReaderController::BuildWindow() {
    RegisterContentScheme();
    const std::string exePath = ProtocolModule().ExePath;

    TContainerTrailer trailer;
    ReadContainerTrailer(exePath, trailer);
    publicationId_ = FieldAt(trailer.SignatureText(), '|', 2);
    publicationKey_ = folivra::PublicationKey(publicationId_);

    platform_.browser.SetPrintFooter(PrintFooter());
    settings_.Clear();
    pageList_.clear();
    settings_.Load(exePath, publicationId_);
    pageList_ = ExtractPageList(settings_.Lines());

    RegWriteString(publicationKey_, "Title", Setting("TITLE"), HKEY_LOCAL_MACHINE);
    currentPagePath_ = RegReadString(publicationKey_, "LastPage", HKEY_LOCAL_MACHINE);
    currentPageNumber_ = 0;
    // Before the first navigation the browser holds no document, and the level starts at 0.
    textSizeLevel_ = platform_.browser.HasDocument() ? platform_.browser.TextZoomLevel() : 0;

    const std::string caption = Setting("TITLE") + " " + Setting("VERSION");
    platform_.window.SetCaption(caption);
    platform_.desktop.SetApplicationTitle(caption);

    ApplyWindowSettings();
    SetupToolbarAndBanners();
    if (IsTrue(Setting("ONCLOSEESC"))) RegisterEscHotKey();
    if (IsTrue(Setting("SECURITYMOUSE"))) WithholdRightButton();
    SetTextSelectionOption(IsTrue(Setting("SECURITYCUT")));
    platform_.browser.SetNetworkAllowed(IsTrue(Setting("ALLOWNETWORK")));

    const ReadingPosition start = ChooseStartPage(settings_, pageList_, publicationKey_);
    currentPagePath_ = start.pagePath;
    currentPageNumber_ = start.pageNumber;
    platform_.browser.Navigate(std::string(kContentScheme) + ":" + currentPagePath_);
    flashHandled_ = false;
}

const std::string& ReaderController::TempFolder() {
    if (tempFolder_.empty()) tempFolder_ = SpecialFolder("TEMP");
    return tempFolder_;
}

void ReaderController::ShowFirstTime() {
    if (IsTrue(Setting("INTERFACEMAXIMIZED"))) platform_.frame.Maximize();
    if (IsTrue(Setting("ONSTARTMESSAGESHOW"))) {
        platform_.desktop.ShowMessage(MessageText(Setting("ONSTARTMESSAGE")), Setting("TITLE"),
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
