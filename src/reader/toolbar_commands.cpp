#include <algorithm>
#include <cstdint>
#include <exception>

#include "content_scheme.h"
#include "error.h"
#include "messages.h"
#include "page_list.h"
#include "reader_controller.h"
#include "text_helpers.h"
#include "value_conversion.h"

namespace folivra {
namespace {

// The command codes a button's tag may hold; any other code does nothing.
enum Command : std::int32_t {
    kPreviousPage = 0,
    kNextPage = 1,
    kStartPage = 2,
    kCurrentPage = 3,
    kPrint = 4,
    kTextSize = 5,
    kStop = 6,
    kFind = 7,
    kInformation = 9,
    kMinimize = 10,
    kClose = 11,
    kPrintWithDialog = 12,
    kBack = 13,
    kForward = 14,
    kSearchPublication = 15,
};

constexpr const char* kLineEnd = "\r\n";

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

void ReaderController::RunCommand(std::int32_t code) {
    switch (code) {
        case kPreviousPage:
            return GoToNeighbourPage(-1);
        case kNextPage:
            return GoToNeighbourPage(+1);
        case kStartPage:
            return GoToStartPage();
        case kCurrentPage:
            return GoToCurrentPage();
        case kPrint:
            return RunDocumentCommand(&ReaderController::PrintAtOnce);
        case kTextSize:
            return RunDocumentCommand(&ReaderController::StepTextSize);
        case kStop:
            return platform_.browser.Stop();
        case kFind:
            return RunDocumentCommand(&ReaderController::ShowFind);
        case kInformation:
            return ShowInformation();
        case kMinimize:
            return platform_.desktop.MinimizeApplication();
        case kClose:
            return platform_.window.Close();
        case kPrintWithDialog:
            return RunDocumentCommand(&ReaderController::PrintWithDialog);
        case kBack:
            if (!platform_.browser.GoBack()) throw Error(std::string(messages::kUnspecifiedError));
            return;
        case kForward:
            if (!platform_.browser.GoForward()) {
                throw Error(std::string(messages::kUnspecifiedError));
            }
            return;
        case kSearchPublication:
            return OpenSearch();
        default:
            return;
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
        if (StrToInt(FieldAt(line, '|', 2)) != wanted) continue;
        currentPageNumber_ = static_cast<std::int32_t>(wanted);
        flashHandled_ = false;
        const std::string pagePath = PagePath(FieldAt(line, '|', 1), settings_);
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
    platform_.browser.Navigate(std::string(kContentScheme) + ":" + pagePath);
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
// again at 0, so the next click asks for 1 and the smallest size is never chosen here.
void ReaderController::StepTextSize() {
    const BrowserZoomRange range = platform_.browser.ZoomRange();
    const std::int64_t next = std::int64_t{textSizeLevel_} + 1;
    platform_.browser.SetZoom(
        static_cast<std::int32_t>(std::clamp<std::int64_t>(next, range.lowest, range.highest)));
    textSizeLevel_ = next <= std::int64_t{range.highest} - 1 ? static_cast<std::int32_t>(next) : 0;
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
        const int count = FieldCount(custom, '|');
        for (int k = 1; k <= count; ++k) text += FieldAt(custom, '|', k) + kLineEnd;
    }
    ShowMessageBox(text, Setting("TITLE"), MessageIcon::Information);
}

}  // namespace folivra
