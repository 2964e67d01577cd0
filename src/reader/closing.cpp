// Closing the reader window: the close query with the exit password, the close handler, and Esc.
#include <exception>

#include "content_scheme.h"
#include "message_text.h"
#include "page_list.h"
#include "reader_controller.h"
#include "registry.h"
#include "text_helpers.h"

namespace folivra {

bool ReaderController::CloseRequest() {
    switch (closeState_) {
        case CloseState::Closed:
            return true;
        case CloseState::Querying:
        case CloseState::Closing:
            return false;  // the close that is running decides
        case CloseState::Open:
            break;
    }
    closeState_ = CloseState::Querying;
    bool allowed = false;
    try {
        allowed = QueryClose();
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
    if (!allowed) {
        closeState_ = CloseState::Open;
        return false;
    }
    // The close handler cannot refuse the close: whatever fails in it, the window closes.
    closeState_ = CloseState::Closing;
    try {
        FinishClose();
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
    closeState_ = CloseState::Closed;
    return true;
}

bool ReaderController::SessionEndQuery() {
    if (!CloseRequest()) return false;
    platform_.window.Close();
    return true;
}

void ReaderController::EscapeKeyPressed() {
    if (!Closed()) platform_.window.Close();
}

// Compares after lowering the ASCII letters only, nothing trimmed. A typed character that the
// code page cannot hold matches nothing, not even through the "?" a lossy conversion would write.
bool ReaderController::QueryClose() {
    if (!IsTrue(Setting("ONCLOSEPASSWORDSHOW"))) return true;
    const std::optional<std::string> typed = platform_.desktop.AskExitPassword();
    return typed.has_value() && LowerAscii(*typed) == LowerAscii(Setting("ONCLOSEPASSWORD"));
}

// A Flash page on screen through its prepared copy is remembered by its own page path. Only a
// page of the publication is a reading position: with anything else on screen the stored one
// stays. Once the content scheme is gone nothing reads the temporary folder any more, so the
// files written there (movies, the banner picture) go with it.
void ReaderController::FinishClose() {
    if (IsTrue(Setting("ONCLOSEMESSAGESHOW"))) {
        ShowMessageBox(MessageText(Setting("ONCLOSEMESSAGE")), Setting("TITLE"),
                       MessageIcon::Information);
    }
    const bool flashCopy = !temporaryPagePath_.empty();
    const std::string& lastPage = flashCopy ? temporaryPagePath_ : currentPagePath_;
    if ((flashCopy || pageOnScreenIsPublication_) &&
        !LeadsOutOfPublication(PagePath(lastPage, settings_))) {
        RegWriteString(publicationKey_, "LastPage", lastPage, RegistryHive::LocalMachine);
        StorePlace(lastPage);
    }
    StoreContentsPane();
    settings_.Clear();
    pageList_.clear();
    UnregisterContentScheme(content_);
    content_.RemoveTempFolder();
}

// The place belongs to the page stored with it: the page on screen, or its prepared copy. Closed
// before the resumed page was complete, the place found at start stays; closed while another page
// loads, the last page opens at its top.
void ReaderController::StorePlace(const std::string& lastPage) {
    std::optional<std::int32_t> place = pendingPlace_;
    if (!place && platform_.browser.HasDocument()) {
        const bool onScreen =
            !temporaryPagePath_.empty() ||
            PagePath(platform_.browser.LocationURL(), settings_) == PagePath(lastPage, settings_);
        if (onScreen) place = platform_.browser.PlaceOnPage();
    }
    StorePlaceOnPage(publicationKey_, place);
}

void ReaderController::RegisterEscHotKey() {
    platform_.desktop.RegisterEscHotKey();
}

}  // namespace folivra
