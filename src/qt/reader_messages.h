#pragma once

// The texts the Qt reader itself shows or prints, kept in one place so the same failure always
// gives the same words.
namespace folivra::reader_messages {

// The page's renderer process ended; shown above the page with a button that reloads it.
inline constexpr const char* kPageStopped = "This page stopped working; reload it to read on.";
inline constexpr const char* kReload = "Reload";

// A page's alert, confirm or prompt box: its caption, and from the second box of a page on, the
// choice to let the page show no more.
inline constexpr const char* kPageDialogCaption = "The page says";
inline constexpr const char* kStopPageDialogs = "Don't let this page show more messages";

// Written to standard error when a page would open a web or mail address on the desktop that the
// reader did not click; the address follows.
inline constexpr const char* kNotClicked =
    "Not opened on the desktop, as the reader clicked nothing that asked for it:";

// Printed on standard error when the reader cannot start; the program then ends with status 1.
inline constexpr const char* kRootWithoutSandbox =
    "folivra-reader: the web engine cannot shield publications from this system when run as "
    "root, so run the reader as an ordinary user (or set QTWEBENGINE_DISABLE_SANDBOX=1 if you "
    "accept that risk).";
inline constexpr const char* kNoDisplay =
    "folivra-reader: there is no display to show the window on, so run it from a desktop session "
    "(or point DISPLAY or WAYLAND_DISPLAY at one).";
// A Wayland session without an X server for X11 programs, where Qt has no Wayland plug-in.
inline constexpr const char* kNoXWayland =
    "folivra-reader: this Wayland session runs no X server for X11 programs (XWayland), which "
    "the reader's window needs here, so turn XWayland on or start an X11 session.";
// Qt's window system plug-in did not start although a display is named: its own reason follows,
// such as "could not connect to display :1" or a library it cannot load.
inline constexpr const char* kWindowSystemFailed =
    "folivra-reader: Qt's window system plug-in cannot start: ";

// Printed on standard error when a file of the publication's Flash player is cut short or
// altered; the reader then ends with status 65 and runs none of it.
inline constexpr const char* kPlayerDamaged =
    "folivra-reader: this publication is damaged: its Flash player is cut short or altered; ask "
    "for a fresh copy of it.";

}  // namespace folivra::reader_messages
