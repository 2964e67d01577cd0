#pragma once

#include <functional>

class QWebEngineView;

namespace folivra {

class ContentsPane;
class PagePrinter;
class SearchBox;
struct ContentSchemeState;

// The parts of a running reader that another build of it may watch or redirect.
struct ReaderParts {
    QWebEngineView& view;
    PagePrinter& printer;
    SearchBox& searchBox;
    ContentsPane& contentsPane;
    const ContentSchemeState& content;
};
// Runs once the window is made, before its construction handlers; whatever it makes should be
// owned by the view, which lives as long as the window.
using ReaderExtension = std::function<void(const ReaderParts& parts)>;

// The reader program from its command line to its exit status: the publication's window, with
// extend run on its parts when given.
int RunReaderProgram(int argc, char** argv, const ReaderExtension& extend = {});

}  // namespace folivra
