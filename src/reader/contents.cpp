// The contents pane: shown and hidden by command 16 and F9, its entries opened as links, the
// entry of the page on screen marked, and its width and visibility kept per publication.
#include <algorithm>
#include <exception>

#include "content_url.h"
#include "error.h"
#include "page_list.h"
#include "reader_controller.h"
#include "registry.h"
#include "text_helpers.h"
#include "value_conversion.h"

namespace folivra {
namespace {

// Beside LastPage under the publication key.
constexpr const char* kContentsShownValue = "ContentsShown";
constexpr const char* kContentsWidthValue = "ContentsWidth";

// The form in which entries and addresses are compared: PagePath's, fragment included.
std::string ComparedForm(std::string_view target, const SettingsDocument& settings) {
    return PagePath(ContentUrl(target), settings);
}

}  // namespace

void ReaderController::AttachContents(IContentsSource& source, IContentsPane& pane) {
    contentsSource_ = &source;
    contentsPane_ = &pane;
}

// Like search, F9 works toolbar or not, but not in a publication packed without contents.
void ReaderController::OnContentsShortcut() {
    if (Closed() || contentsSource_ == nullptr) return;
    if (contentsSource_->Availability() == ContentsAvailability::LeftOut) return;
    ToggleContents();
}

void ReaderController::ToggleContents() {
    if (contentsPane_ == nullptr) return;
    if (contentsPane_->Shown()) {
        contentsPane_->SetShown(false);
        return;
    }
    LoadContents();
    contentsPane_->SetShown(true);
}

// Read once, when the pane is first shown.
void ReaderController::LoadContents() {
    if (contentsLoaded_) return;
    contentsLoaded_ = true;
    if (contentsSource_->Availability() != ContentsAvailability::Ready) {
        contentsPane_->ShowSentence(contentsSource_->UnavailableSentence());
        return;
    }
    const std::vector<ContentsItem>& items = contentsSource_->Items();
    contentsPane_->SetItems(items, contentsSource_->RightToLeft());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].target.empty()) continue;
        contentsByTarget_.try_emplace(ComparedForm(items[i].target, settings_), i);
        contentsByPage_.try_emplace(ComparedForm(FieldAt(items[i].target, '#', 1), settings_), i);
    }
    if (platform_.browser.HasDocument()) PageLocationChanged(platform_.browser.LocationURL());
}

// The entry opens as a link would open it, so the caption, the page number and the history follow
// as usual.
void ReaderController::OpenContentsItem(std::size_t index) {
    if (Closed() || contentsSource_ == nullptr || !contentsLoaded_) return;
    if (contentsSource_->Availability() != ContentsAvailability::Ready) return;
    const std::vector<ContentsItem>& items = contentsSource_->Items();
    if (index >= items.size() || items[index].target.empty()) return;
    try {
        platform_.browser.Navigate(ContentUrl(items[index].target));
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

// The entry of the address itself, else the first entry of its page; none for a page that the
// contents do not name.
void ReaderController::PageLocationChanged(const std::string& url) {
    if (Closed() || contentsPane_ == nullptr || contentsByTarget_.empty()) return;
    try {
        const std::string address = PagePath(url, settings_);
        auto found = contentsByTarget_.find(address);
        if (found == contentsByTarget_.end()) {
            found = contentsByPage_.find(FieldAt(address, '#', 1));
            if (found == contentsByPage_.end()) {
                contentsPane_->MarkItem(std::nullopt);
                return;
            }
        }
        contentsPane_->MarkItem(found->second);
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

// At start: the pane as the reader left it in this publication.
void ReaderController::RestoreContentsPane() {
    if (contentsPane_ == nullptr) return;
    const std::string width =
        RegReadString(publicationKey_, kContentsWidthValue, RegistryHive::LocalMachine);
    try {
        if (!width.empty()) contentsPane_->SetWidth(std::max(StrToInt(width), 0));
    } catch (const Error&) {
        // A width that is no number leaves the pane its own.
    }
    if (RegReadString(publicationKey_, kContentsShownValue, RegistryHive::LocalMachine) == "1" &&
        contentsSource_->Availability() != ContentsAvailability::LeftOut) {
        LoadContents();
        contentsPane_->SetShown(true);
    }
}

void ReaderController::StoreContentsPane() {
    if (contentsPane_ == nullptr || !contentsLoaded_) return;
    RegWriteString(publicationKey_, kContentsShownValue, contentsPane_->Shown() ? "1" : "0",
                   RegistryHive::LocalMachine);
    RegWriteString(publicationKey_, kContentsWidthValue, std::to_string(contentsPane_->Width()),
                   RegistryHive::LocalMachine);
}

}  // namespace folivra
