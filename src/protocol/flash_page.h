#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content_scheme.h"

// Pages that embed a Flash movie are shown from a rewritten copy: the movie is written to the
// temporary folder, the page's reference to it is made to point there, and the copy is held in
// memory until the content scheme serves it once.
namespace folivra {

// What the preparation needs of the browser. Texts are 8-bit, in the publication's code page.
class IPageBrowser {
  public:
    virtual ~IPageBrowser() = default;
    // Starts a navigation; the page arrives later through the content scheme.
    virtual void Navigate(const std::string& url) = 0;
    // True once a document has been committed to the browser.
    virtual bool HasDocument() const = 0;
    // The URL of the document on screen as a page writes it ("Folivra:pages/a.htm",
    // "about:blank"); "" before the first document.
    virtual std::string LocationURL() const = 0;
};

// The source of the document whose URL is given, split into lines (CR LF, CR or LF): for a page of
// the publication, the bytes the content scheme serves for that URL, read straight from the
// store; nothing is asked of the engine. 0 when the source was obtained and lines replaced by
// it; 1 when there is no document or it is not a page of the publication (lines untouched).
// Errors of the container reader are swallowed and give 1.
int GetDocumentSource(ContentSchemeState& state, const std::optional<std::string>& documentUrl,
                      std::vector<std::string>& lines);

// The movie reference of a page: from the first line that holds both "src=" and ".swf" (found in
// the lowered line), the text from just after the first "src=" to the end of the first ".swf", as
// written, every double quote removed; "" when no line holds both or ".swf" comes first.
std::string MovieReference(const std::vector<std::string>& lines);

// The file-name part of a reference or URL: with "/" made "\", the text after the last "\" or
// ":" (the whole text when it holds neither).
std::string FileNamePart(std::string_view text);

// Replaces every occurrence of reference (case-sensitive) by replacement in each line whose
// lowered text contains ".swf". An empty reference changes nothing.
void RewriteMovieLines(std::vector<std::string>& lines, const std::string& reference,
                       const std::string& replacement);

// True when the current document mentions ".swf" (any letter case). Sets PreparedPageName
// whatever the outcome. For a Flash page with a movie reference it makes the temporary folder
// (ContentSchemeState::MakeTempFolder), writes the movie there, holds the rewritten page as
// PreparedPage and navigates the browser to "Folivra:" + TempFolder + PreparedPageName. Any other
// page never asks for the folder, so a publication without movies is read where no temporary
// folder can be made. When the reference comes out empty, no movie file can be named: nothing is
// written, the page is not replaced and it stays as it is. File and container errors propagate
// as Error.
bool PrepareFlashPage(ContentSchemeState& state, IPageBrowser& browser);

// True when the URL names a page under the temporary folder, such as a prepared copy on screen.
bool IsUnderTempFolder(const ContentSchemeState& state, std::string_view url);

}  // namespace folivra
