/*
 * Keeps the download list's links next to one check mark per link; Load fills both, and Confirm
 * replaces the marks, so both always have the same length.
 */
#include "shop/OrderHistory.h"

#include <algorithm>

#include "shop/ApplicationMessage.h"
#include "shop/DownList.h"

namespace tunovex {

OrderHistory::OrderHistory(Prompt& prompt, std::string downListPath)
    : prompt_(prompt), downListPath_(std::move(downListPath)) {}

void OrderHistory::Load() {
    if (!DownList::Read(downListPath_, links_).ok()) {
        links_.clear();
        prompt_.Ask(ApplicationMessage("DownLoad File Information no Exist !"));
    }
    selected_.assign(links_.size(), false);
}

bool OrderHistory::Confirm(const std::vector<bool>& checks) {
    selected_.assign(links_.size(), false);
    // Extra checks are ignored and missing ones stay unchecked; for example, 3 links with 5 checks
    // keep only the first 3.
    std::copy_n(checks.begin(), std::min(checks.size(), links_.size()), selected_.begin());
    if (std::find(selected_.begin(), selected_.end(), true) == selected_.end()) {
        prompt_.Ask(ApplicationMessage("No File Select !    "));
        return false;
    }
    return true;
}

}  // namespace tunovex
