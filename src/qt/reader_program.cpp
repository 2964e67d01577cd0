// The reader program as it runs from a publication (the window and the process).
#include "reader_program.h"

#include <QApplication>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cstdio>
#include <exception>
#include <memory>

#include "browser_adapter.h"
#include "close_routing.h"
#include "command_line.h"
#include "content_scheme.h"
#include "desktop_adapter.h"
#include "escape_key.h"
#include "find_bar.h"
#include "navigation_events.h"
#include "page_printer.h"
#include "product.h"
#include "reader_controller.h"
#include "reader_profile.h"
#include "reader_window.h"
#include "scheme_handler.h"
#include "scheme_host.h"
#include "skin_frame.h"
#include "start_checks.h"
#include "toolbar_adapter.h"
#include "toolbar_shortcuts.h"

namespace folivra {
namespace {

int RunReader(QApplication& app, const ReaderExtension& extend) {
    // The one content scheme state of the process: the window's controller registers the scheme
    // and writes its files through it, the engine's handler serves requests from it.
    ContentSchemeState content(RunningExecutablePath());
    ContentSchemeHandler handler(content);
    QWebEngineProfile profile;
    SetUpReaderProfile(profile);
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
    BrowserAdapter browser(form->Browser(), content, [findBar] { findBar->Open(); });
    DesktopAdapter desktop(frame);
    desktop.SetApplicationTitle(DefaultApplicationTitle(content.ExePath));
    if (extend) extend(ReaderParts{form->Browser(), browser.Printer(), content});

    ReaderController* handlers = nullptr;
    ToolbarAdapter toolbar(
        *form, [&handlers](int button) { handlers->OnButtonClick(button); },
        [&handlers] { handlers->OnBannerClick(); });
    ReaderController mainForm(ReaderPlatform{browser, frame, frame, desktop, toolbar}, content);
    handlers = &mainForm;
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
    RegisterEngineScheme();
    auto guard = std::make_unique<DisplayStartGuard>();
    QApplication app(argc, argv);
    guard.reset();
    try {
        return RunReader(app, extend);
    } catch (const std::exception& error) {
        qCritical("%s", error.what());
        return 1;
    }
}

}  // namespace folivra
