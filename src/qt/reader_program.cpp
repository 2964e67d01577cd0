// The reader program as it runs from a publication (the window and the process).
#include "reader_program.h"

#include <fcntl.h>

#include <QApplication>
#include <QFrame>
#include <QShortcut>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "browser_adapter.h"
#include "close_routing.h"
#include "command_line.h"
#include "content_scheme.h"
#include "contents_pane.h"
#include "contents_source_adapter.h"
#include "desktop_adapter.h"
#include "engine_network.h"
#include "escape_key.h"
#include "find_bar.h"
#include "focus_regions.h"
#include "link_rules.h"
#include "navigation_events.h"
#include "packed_file.h"
#include "page_printer.h"
#include "product.h"
#include "reader_controller.h"
#include "reader_messages.h"
#include "reader_page.h"
#include "reader_profile.h"
#include "reader_window.h"
#include "runtime_names.h"
#include "scheme_handler.h"
#include "scheme_host.h"
#include "search_box.h"
#include "search_engine_adapter.h"
#include "skin_frame.h"
#include "start_checks.h"
#include "toolbar_adapter.h"
#include "toolbar_shortcuts.h"
#include "user_environment.h"

namespace folivra {
namespace {

// The status of a publication whose Flash player is damaged, as the front program's for a
// damaged reader (sysexits' EX_DATAERR).
constexpr int kPublicationDamagedStatus = 65;

// The publication this reader shows, and the path whose file name gives the default application
// title. Started by the publication's front program, the reader gets an open descriptor of the
// publication and reads the store through it, so a publication moved or renamed while it runs
// keeps working; the path is the one the publication was started as. Started by itself, the
// reader reads its own program file. The handover is not passed on to programs the reader
// starts.
struct Publication {
    std::string store;
    std::string name;
};

Publication TakePublication() {
    Publication publication{RunningExecutablePath(), RunningExecutablePath()};
    const char* descriptor = std::getenv(kPublicationDescriptorVariable);
    const char* path = std::getenv(kPublicationPathVariable);
    char* end = nullptr;
    const long fd = descriptor ? std::strtol(descriptor, &end, 10) : -1;
    if (path && end && end != descriptor && *end == '\0' && fd >= 0 && fd < 65536 &&
        fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC) == 0) {
        publication.store = "/proc/self/fd/" + std::to_string(fd);
        publication.name = path;
    }
    unsetenv(kPublicationDescriptorVariable);
    unsetenv(kPublicationPathVariable);
    // The hold on a portable publication's runtime stays open while the reader runs, and goes to
    // no program it starts.
    if (const char* hold = std::getenv(kRuntimeHoldVariable)) {
        const long holdFd = std::strtol(hold, &end, 10);
        if (end != hold && *end == '\0' && holdFd >= 0 && holdFd < 65536) {
            fcntl(static_cast<int>(holdFd), F_SETFD, FD_CLOEXEC);
        }
        unsetenv(kRuntimeHoldVariable);
    }
    return publication;
}

// The web engine shows the page's content (headings, paragraphs, links) to screen readers on
// Linux only when this variable is set before it starts. It costs nothing while no assistive
// technology runs. A value the user set stays.
void ExposePagesToAssistiveTechnology() {
    constexpr const char* kVariable = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
    if (qEnvironmentVariableIsSet(kVariable)) return;
    KeepUserVariable(kVariable);
    qputenv(kVariable, "1");
}

int RunReader(QApplication& app, const Publication& publication, const ReaderExtension& extend) {
    // The one content scheme state of the process: the window's controller registers the scheme
    // and writes its files through it, the engine's handler serves requests from it.
    ContentSchemeState content(publication.store);
    ContentSchemeHandler handler(content);
    // A damaged file of the Flash player is never run: the reader says so and ends.
    handler.SetOnDamagedPlayer([] {
        std::fprintf(stderr, "%s\n", reader_messages::kPlayerDamaged);
        QCoreApplication::exit(kPublicationDamagedStatus);
    });
    QWebEngineProfile profile;
    SetUpReaderProfile(profile, publication.store);
    ProfileSchemeHost schemeHost(profile, handler);
    content.SchemeHost = &schemeHost;

    SkinFrame frame;
    auto* form = new ReaderWindow(profile, &frame);
    frame.SetClient(*form);
    frame.SetCaption(std::string(kProductNameAndVersion));
    frame.SetThemeIndex(0);
    auto* findBar = new FindBar(*form->Browser().page());
    form->AddBelowPage(*findBar);
    KeepOwnEscape(*findBar);  // Esc there closes the bar, not the reader
    ReaderController* handlers = nullptr;
    // Search across the publication: Ctrl+Shift+F works with or without a toolbar button.
    SearchEngineAdapter searchEngine(publication.store);
    auto* searchBox = new SearchBox(
        *form->Browser().page(),
        [&handlers](const std::string& typed) { handlers->SearchTextChanged(typed); },
        [&handlers](std::size_t row) { handlers->OpenSearchResult(row); });
    form->AddBelowPage(*searchBox);
    KeepOwnEscape(*searchBox);  // Esc there closes the box, not the reader
    // The contents beside the page: F9 works with or without a toolbar button.
    ContentsSourceAdapter contentsSource(publication.store);
    auto* contentsPane = new ContentsPane(
        form->Browser(), [&handlers](std::size_t index) { handlers->OpenContentsItem(index); });
    form->AddBesidePage(*contentsPane);
    // F6 goes round these in order; a bar that the reader gains joins the list.
    auto* regions = new FocusRegions(frame);
    regions->Add(form->PanelToolbar());
    regions->Add(form->Banner());
    regions->Add(*contentsPane);
    regions->Add(form->Browser(), &form->Browser());
    regions->Add(*findBar);
    regions->Add(*searchBox);
    new FocusRing(frame);
    BrowserAdapter browser(form->Browser(), content, [findBar] { findBar->Open(); });
    DesktopAdapter desktop(frame);
    desktop.SetApplicationTitle(DefaultApplicationTitle(publication.name));
    if (extend)
        extend(ReaderParts{form->Browser(), browser.Printer(), *searchBox, *contentsPane, content});

    ToolbarAdapter toolbar(
        *form, [&handlers](int button) { handlers->OnButtonClick(button); },
        [&handlers] { handlers->OnBannerClick(); });
    ReaderController mainForm(ReaderPlatform{browser, frame, frame, desktop, toolbar}, content);
    handlers = &mainForm;
    mainForm.AttachSearch(searchEngine, *searchBox);
    mainForm.AttachContents(contentsSource, *contentsPane);
    auto* contentsKey = new QShortcut(QKeySequence(Qt::Key_F9), &frame);
    contentsKey->setContext(Qt::WindowShortcut);
    QObject::connect(contentsKey, &QShortcut::activated, &frame,
                     [&mainForm] { mainForm.OnContentsShortcut(); });
    QObject::connect(&form->Page(), &QWebEnginePage::urlChanged, &frame,
                     [&mainForm, &content](const QUrl& url) {
                         mainForm.PageLocationChanged(NavigationEvents::CoreUrl(url, content));
                     });
    auto* searchKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), &frame);
    searchKey->setContext(Qt::WindowShortcut);
    QObject::connect(searchKey, &QShortcut::activated, &frame,
                     [&mainForm] { mainForm.OnSearchShortcut(); });
    // F5 loads the page on screen again and keeps the place on it.
    auto* reloadKey = new QShortcut(QKeySequence(Qt::Key_F5), &frame);
    reloadKey->setContext(Qt::WindowShortcut);
    QObject::connect(reloadKey, &QShortcut::activated, &frame,
                     [&mainForm] { mainForm.ReloadPage(); });
    InstallToolbarShortcuts(frame, toolbar,
                            [&mainForm](int button) { mainForm.OnButtonClick(button); });
    NavigationEvents navigation(form->Page(), mainForm, content,
                                [&browser] { browser.SetHasDocument(); });
    desktop.SetHotKeyHandler([&mainForm] { mainForm.EscapeKeyPressed(); });
    CloseRouting closing(frame, mainForm);
    mainForm.Create();
    // Esc in an error box or in the start message may close the window before it is on the
    // screen; the application then ends at once.
    if (!mainForm.Closed()) mainForm.Show();
    int status = 0;
    if (!mainForm.Closed()) {
        frame.show();
        form->Browser().setFocus();  // keys scroll the page until F6 moves on
        status = app.exec();
    }
    content.SchemeHost = nullptr;
    return status;
}

}  // namespace

int RunReaderProgram(int argc, char** argv, const ReaderExtension& extend) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // Registering or unregistering a COM server has no meaning here: done, nothing to show.
    if (IsRegistrationOnlyStart(arguments)) {
        return 0;
    }
    if (const auto refusal = RootWithoutSandbox(arguments)) {
        std::fprintf(stderr, "%s\n", *refusal);
        return 1;
    }
    const Publication publication = TakePublication();
    ExposePagesToAssistiveTechnology();
    const EngineNetwork network(PublicationAllowsNetwork(publication.store));
    RegisterEngineScheme();
    auto guard = std::make_unique<DisplayStartGuard>();
    QApplication app(argc, argv);
    guard.reset();
    try {
        return RunReader(app, publication, extend);
    } catch (const PackedFileDamaged&) {
        std::fprintf(stderr, "%s\n", reader_messages::kPlayerDamaged);
        return kPublicationDamagedStatus;
    } catch (const std::exception& error) {
        qCritical("%s", error.what());
        return 1;
    }
}

}  // namespace folivra
