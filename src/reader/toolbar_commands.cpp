#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>

#include "content_scheme.h"
#include "error.h"
#include "page_list.h"
#include "reader_controller.h"
#include "reader_messages.h"
#include "registry.h"
#include "text_helpers.h"
#include "text_rules.h"
#include "toolbar_format.h"

namespace folivra {
namespace {

constexpr const char* kLineEnd = "\r\n";
// Beside LastPage under the publication key: the zoom value the text size command last chose.
constexpr const char* kTextSizeValue = "TextSize";

// The level that follows a step whose unlimited target was next: the cycle starts again at 0
// after the largest step.
std::int32_t LevelAfterStep(std::int64_t next, const BrowserZoomRange& range) {
    return next <= std::int64_t{range.highest} - 1 ? static_cast<std::int32_t>(next) : 0;
}

}  // namespace

void ReaderController::OnButtonClick(int button) {
    if (Closed()) return;  // the settings are gone
    try {
        RunButtonCommand(button);
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

void ReaderController::RunButtonCommand(int button) {
    RunCommand(platform_.toolbar.ButtonTag(button));
}

// Any code that is not a CommandCode does nothing.
void ReaderController::RunCommand(std::int32_t code) {
    if (!IsCommandCode(code)) return;
    switch (static_cast<CommandCode>(code)) {
        case CommandCode::PreviousPage:
            return GoToNeighbourPage(-1);
        case CommandCode::NextPage:
            return GoToNeighbourPage(+1);
        case CommandCode::StartPage:
            return GoToStartPage();
        case CommandCode::CurrentPage:
            return GoToCurrentPage();
        case CommandCode::Print:
            return RunDocumentCommand(&ReaderController::PrintAtOnce);
        case CommandCode::TextSize:
            return RunDocumentCommand(&ReaderController::StepTextSize);
        case CommandCode::Stop:
            return platform_.browser.Stop();
        case CommandCode::Find:
            return RunDocumentCommand(&ReaderController::ShowFind);
        case CommandCode::Information:
            return ShowInformation();
        case CommandCode::Minimize:
            return platform_.desktop.MinimizeApplication();
        case CommandCode::Close:
            return platform_.window.Close();
        case CommandCode::PrintWithDialog:
            return RunDocumentCommand(&ReaderController::PrintWithDialog);
        case CommandCode::Back:
            if (!platform_.browser.GoBack()) throw Error(std::string(messages::kUnspecifiedError));
            return;
        case CommandCode::Forward:
            if (!platform_.browser.GoForward()) {
                throw Error(std::string(messages::kUnspecifiedError));
            }
            return;
        case CommandCode::SearchPublication:
            return OpenSearch();
        case CommandCode::Contents:
            return ToggleContents();
    }
}

// Previous (step -1) and next (+1): the first page list line numbered one step away from the
// current page, if any. The numbers are expected to run from 0 to the number of lines minus 1,
// so nothing moves below 0 or beyond that last number.
void ReaderController::GoToNeighbourPage(std::int32_t step) {
    const std::int64_t current = currentPageNumber_;
    const std::int64_t boundary = step < 0 ? 0 : static_cast<std::int64_t>(pageList_.size()) - 1;
    if (current == boundary) return;
    const std::int64_t wanted = current + step;
    for (const std::string& line : pageList_) {
        if (PageLineNumber(line) != wanted) continue;
        currentPageNumber_ = static_cast<std::int32_t>(wanted);
        flashHandled_ = false;
        const std::string pagePath = PageLinePath(line, settings_);
        NavigateToPage(pagePath);
        currentPagePath_ = pagePath;
        return;
    }
}

// The document-complete event later replaces the path as written with the loaded URL's path.
void ReaderController::GoToStartPage() {
    currentPageNumber_ = 0;
    flashHandled_ = false;
    NavigateToPage(PagePath(Setting("STARTPAGE"), settings_));
    currentPagePath_ = Setting("STARTPAGE");
}

// The before-navigate rule cancels this when the page is a top-level one already on screen.
void ReaderController::GoToCurrentPage() {
    flashHandled_ = false;
    NavigateToPage(currentPagePath_);
}

void ReaderController::NavigateToPage(const std::string& pagePath) {
    platform_.browser.Navigate(ContentUrl(pagePath));
}

// Print, text size and find act on the document on screen and never report a failure: without
// a document, or when the browser refuses, nothing happens.
void ReaderController::RunDocumentCommand(void (ReaderController::*command)()) {
    if (!platform_.browser.HasDocument()) return;
    try {
        (this->*command)();
    } catch (const std::exception&) {
        // Swallowed on purpose: these commands fail silently.
    }
}

void ReaderController::PrintAtOnce() {
    platform_.browser.Print(false);
}

void ReaderController::PrintWithDialog() {
    platform_.browser.Print(true);
}

// One step larger, limited to the browser's range; after the largest step the level starts
// again at 0, so the next click asks for 1 and the smallest size is never chosen here. The zoom
// chosen is stored at once, so the publication opens with it next time.
void ReaderController::StepTextSize() {
    const BrowserZoomRange range = platform_.browser.ZoomRange();
    const std::int64_t next = std::int64_t{textSizeLevel_} + 1;
    const auto zoom =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(next, range.lowest, range.highest));
    platform_.browser.SetZoom(zoom);
    textSizeLevel_ = LevelAfterStep(next, range);
    RegWriteString(publicationKey_, kTextSizeValue, std::to_string(zoom),
                   RegistryHive::LocalMachine);
}

// A stored zoom that is not an integer inside the browser's range is ignored. The level is the
// one the step that chose this zoom left, so the next click goes on from there.
void ReaderController::RestoreTextSize() {
    const std::string stored =
        RegReadString(publicationKey_, kTextSizeValue, RegistryHive::LocalMachine);
    if (stored.empty()) return;
    std::int32_t zoom = 0;
    try {
        zoom = StrToInt(stored);
    } catch (const Error&) {
        return;
    }
    try {  // like the command itself, this fails silently
        const BrowserZoomRange range = platform_.browser.ZoomRange();
        if (zoom < range.lowest || zoom > range.highest) return;
        platform_.browser.SetZoom(zoom);
        textSizeLevel_ = LevelAfterStep(zoom, range);
    } catch (const std::exception&) {
        // Swallowed on purpose: the publication opens with the browser's own size.
    }
}

void ReaderController::ShowFind() {
    platform_.browser.ShowFind();
}

// Title and version, description, web address, an empty line, author and e-mail; then, when
// CUSTOMINFORMATIONSHOW is on, an empty line and the custom bar list's fields 1 to FieldCount.
void ReaderController::ShowInformation() {
    std::string text = Setting("TITLE") + " " + Setting("VERSION") + kLineEnd;
    text += Setting("DESCRIPTION") + kLineEnd;
    text += Setting("WEB") + kLineEnd;
    text += kLineEnd;
    text += Setting("AUTHOR") + kLineEnd;
    text += Setting("EMAIL") + kLineEnd;
    if (IsTrue(Setting("CUSTOMINFORMATIONSHOW"))) {
        text += kLineEnd;
        const std::string custom = Setting("CUSTOMINFORMATION");
        for (const std::string_view field : Fields(custom, '|')) {
            text.append(field);
            text += kLineEnd;
        }
    }
    ShowMessageBox(text, Setting("TITLE"), MessageIcon::Information);
}

}  // namespace folivra
