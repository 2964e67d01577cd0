/*
 * Draws a one-line percentage bar on standard error. The first Update decides, once, whether it is
 * shown, and Finish or the destructor ends its line.
 */
#include "progress_bar.h"

#include <algorithm>
#include <iostream>
#include <string>

namespace folivra::pack {

namespace {

// Below this a pack takes a blink, and a bar would only flicker.
constexpr std::uint64_t kWorthABar = 16u << 20;
// The bar's width in characters between the brackets.
constexpr int kWidth = 40;

}  // namespace

void ProgressBar::Finish() {
    if (state_ == State::Shown) std::cerr << "\n";
    state_ = State::Hidden;
}

void ProgressBar::Update(std::uint64_t done, std::uint64_t total) {
    if (state_ == State::Undecided) {
        // Decided only on the first call: a total under 16 << 20, or an error stream that is not a
        // terminal, hides the bar for good.
        state_ = total >= kWorthABar && StandardErrorIsTerminal() ? State::Shown : State::Hidden;
    }
    if (state_ == State::Hidden) return;
    // done is clamped to total, so the bar never passes 100%.
    const int percent = static_cast<int>(std::min(done, total) * 100 / total);
    if (percent == percent_) return;
    percent_ = percent;
    // 37% fills 37 * 40 / 100 = 14 characters.
    const int filled = percent * kWidth / 100;
    std::cerr << "\r" << label_ << " [" << std::string(filled, '#')
              << std::string(kWidth - filled, ' ') << "] " << percent << "%" << std::flush;
}

}  // namespace folivra::pack
