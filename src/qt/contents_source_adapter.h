#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contents_platform.h"

namespace folivra {

class PublicationContents;

// The publication's contents for the reader window: read from the store when first needed, so a
// reader who never opens the pane never pays for them.
class ContentsSourceAdapter : public IContentsSource {
  public:
    explicit ContentsSourceAdapter(std::string exePath);
    ~ContentsSourceAdapter() override;

    ContentsAvailability Availability() override;
    std::string UnavailableSentence() override;
    const std::vector<ContentsItem>& Items() override;
    bool RightToLeft() override;

  private:
    PublicationContents& Loaded();

    std::string exePath_;
    std::unique_ptr<PublicationContents> contents_;
    std::vector<ContentsItem> items_;
};

}  // namespace folivra
