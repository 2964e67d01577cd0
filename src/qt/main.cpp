// folivra-reader: the publication's reader window.
#include <QApplication>
#include <QShortcut>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <exception>

#include "browser_adapter.h"
#include "close_routing.h"
#include "command_line.h"
#include "content_scheme.h"
#include "desktop_adapter.h"
#include "escape_key.h"
#include "find_bar.h"
#include "flash_player.h"
#include "local_files.h"
#include "navigation_events.h"
#include "reader_controller.h"
#include "reader_window.h"
#include "scheme_handler.h"
#include "scheme_host.h"
#include "search_box.h"
#include "search_engine_adapter.h"
#include "skin_frame.h"
#include "test_report.h"
#include "toolbar_adapter.h"
#include "toolbar_shortcuts.h"

namespace folivra {
namespace {

// Nothing of the publication reaches the disk: the profile is off the record and caches nothing.
void SetUpProfile(QWebEngineProfile& profile) {
    profile.setHttpCacheType(QWebEngineProfile::NoCache);
    profile.setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile.setHttpUserAgent(QString::fromStdString(ReaderUserAgent()));
    profile.settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    KeepPagesFromLocalFiles(profile);
    InstallFlashPlayer(profile);
}

int RunReader(QApplication& app) {
    ContentSchemeHandler handler;
    QWebEngineProfile profile;
    SetUpProfile(profile);
    ProfileSchemeHost schemeHost(profile, handler);
    ProtocolModule().SchemeHost = &schemeHost;

    SkinFrame frame;
    auto* form = new ReaderWindow(profile, &frame);
    frame.SetClient(*form);
    frame.SetCaption("Folivra 3.0");
    frame.SetThemeIndex(0);
    auto* findBar = new FindBar(*form->Browser().page());
    form->AddBelowPage(*findBar);
    KeepOwnEscape(*findBar);  // Esc there closes the bar, not the reader
    BrowserAdapter browser(form->Browser(), [findBar] { findBar->Open(); });
    DesktopAdapter desktop(frame);
    desktop.SetApplicationTitle(DefaultApplicationTitle(RunningExecutablePath()));
    TestReport report(form->Browser());

    ReaderController* handlers = nullptr;
    ToolbarAdapter toolbar(
        *form, [&handlers](int button) { handlers->OnButtonClick(button); },
        [&handlers] { handlers->OnBannerClick(); });
    ReaderController mainForm(ReaderPlatform{browser, frame, frame, desktop, toolbar});
    handlers = &mainForm;
    // Search across the publication: Ctrl+Shift+F works with or without a toolbar button.
    SearchEngineAdapter searchEngine(RunningExecutablePath());
    auto* searchBox = new SearchBox(
        *form->Browser().page(),
        [&mainForm](const std::string& typed) { mainForm.SearchTextChanged(typed); },
        [&mainForm](std::size_t row) { mainForm.OpenSearchResult(row); });
    form->AddBelowPage(*searchBox);
    KeepOwnEscape(*searchBox);  // Esc there closes the box, not the reader
    if (report.Active()) {
        searchBox->SetObserver(
            [&report](const QString& what) { report.WriteLine("search\t" + what); });
    }
    mainForm.AttachSearch(searchEngine, *searchBox);
    auto* searchKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), &frame);
    searchKey->setContext(Qt::WindowShortcut);
    QObject::connect(searchKey, &QShortcut::activated, &frame,
                     [&mainForm] { mainForm.OnSearchShortcut(); });
    InstallToolbarShortcuts(frame, toolbar,
                            [&mainForm](int button) { mainForm.OnButtonClick(button); });
    NavigationEvents navigation(form->Page(), mainForm, [&browser] { browser.SetHasDocument(); });
    desktop.SetHotKeyHandler([&mainForm] { mainForm.EscapeKeyPressed(); });
    CloseRouting closing(frame, mainForm);
    mainForm.Create();
    // Esc in an error box or in the start message may close the window before it is on the
    // screen; the application then ends at once.
    if (!mainForm.Closed()) mainForm.Show();
    int status = 0;
    if (!mainForm.Closed()) {
        frame.show();
        status = app.exec();
    }
    ProtocolModule().SchemeHost = nullptr;
    return status;
}

}  // namespace
}  // namespace folivra

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // Registering or unregistering a COM server has no meaning here: done, nothing to show.
    if (folivra::IsRegistrationOnlyStart(arguments)) {
        return 0;
    }
    folivra::RegisterEngineScheme();
    QApplication app(argc, argv);
    try {
        return folivra::RunReader(app);
    } catch (const std::exception& error) {
        qCritical("%s", error.what());
        return 1;
    }
}
