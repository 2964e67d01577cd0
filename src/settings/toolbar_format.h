#pragma once

#include <cstdint>

// The numbers of the toolbar format that a publication's BUTTON values refer to, for the reader
// and for folivra-pack check alike.
namespace folivra {

// BUTTON1 to BUTTON12.
inline constexpr int kButtonCount = 12;
// The toolbar's icons, numbered from 0 in the format's order; -1 asks for none.
inline constexpr int kIconCount = 89;

// The command a button's field 3 selects; any other code does nothing.
enum class CommandCode : std::int32_t {
    PreviousPage = 0,
    NextPage = 1,
    StartPage = 2,
    CurrentPage = 3,
    Print = 4,
    TextSize = 5,
    Stop = 6,
    Find = 7,
    Information = 9,
    Minimize = 10,
    Close = 11,
    PrintWithDialog = 12,
    Back = 13,
    Forward = 14,
    SearchPublication = 15,
    Contents = 16,
};

// True for the codes of CommandCode (0 to 16 but 8).
constexpr bool IsCommandCode(std::int32_t code) {
    return code >= static_cast<std::int32_t>(CommandCode::PreviousPage) &&
           code <= static_cast<std::int32_t>(CommandCode::Contents) && code != 8;
}

// The plain name of a command, as a screen reader says it; "" for a code that is no command.
constexpr const char* CommandName(std::int32_t code) {
    if (!IsCommandCode(code)) return "";
    switch (static_cast<CommandCode>(code)) {
        case CommandCode::PreviousPage:
            return "Previous page";
        case CommandCode::NextPage:
            return "Next page";
        case CommandCode::StartPage:
            return "Start page";
        case CommandCode::CurrentPage:
            return "Current page";
        case CommandCode::Print:
            return "Print";
        case CommandCode::TextSize:
            return "Text size";
        case CommandCode::Stop:
            return "Stop";
        case CommandCode::Find:
            return "Find";
        case CommandCode::Information:
            return "Information";
        case CommandCode::Minimize:
            return "Minimise";
        case CommandCode::Close:
            return "Close";
        case CommandCode::PrintWithDialog:
            return "Print with dialog";
        case CommandCode::Back:
            return "Back";
        case CommandCode::Forward:
            return "Forward";
        case CommandCode::SearchPublication:
            return "Search the publication";
        case CommandCode::Contents:
            return "Show or hide the contents";
    }
    return "";
}

}  // namespace folivra
