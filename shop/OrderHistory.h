#pragma once

#include <string>
#include <vector>

#include "core/Prompt.h"
#include "shop/DownloadLink.h"

namespace tunovex {

// The selection behind the Select Download File dialog: the links of the download list, each
// with a check mark.
class OrderHistory {
public:
    OrderHistory(Prompt& prompt, std::string downListPath);

    // Reads the download list; when there is none, tells the user and leaves the list empty.
    void Load();

    const std::vector<DownloadLink>& links() const { return links_; }
    const std::vector<bool>& selected() const { return selected_; }

    // OK pressed with these check marks (one per link): they become the selection. False, after
    // telling the user, when none is checked.
    bool Confirm(const std::vector<bool>& checks);

private:
    Prompt& prompt_;
    std::string downListPath_;
    std::vector<DownloadLink> links_;
    std::vector<bool> selected_;
};

}  // namespace tunovex
