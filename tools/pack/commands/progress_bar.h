#pragma once

#include <cstdint>
#include <string>

namespace folivra::pack {

// True when standard error is a terminal (a platform file answers).
bool StandardErrorIsTerminal();

// A one-line bar on standard error for long work, drawn only on a terminal and only when the
// work is large enough to notice; redrawn when the shown percentage changes.
class ProgressBar {
  public:
    // label names the work in front of the bar ("Indexing", "Writing").
    explicit ProgressBar(std::string label) : label_(std::move(label)) {}
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    ~ProgressBar() { Finish(); }
    void Update(std::uint64_t done, std::uint64_t total);
    // Ends the bar's line, so that what is printed next starts on a line of its own.
    void Finish();

  private:
    enum class State { Undecided, Shown, Hidden };
    State state_ = State::Undecided;
    std::string label_;
    int percent_ = -1;
};

}  // namespace folivra::pack
