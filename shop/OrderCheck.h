#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/CodePage.h"
#include "core/Prompt.h"
#include "core/SettingsStore.h"
#include "core/Status.h"
#include "shop/SongRecord.h"

namespace tunovex {

// The Order command up to opening the browser: the cart must hold songs, the buyer's required
// details must be in "CustomInfo" (read afresh, in `codePage`), and the order address must fit.
// The first check that fails shows its message through `prompt` and is returned; on success
// `address` is the order address on `serverAddress`.
Status PrepareOrder(const std::vector<SongRecord>& cart, const SettingsStore& settings,
                    const CodePage& codePage, std::string_view serverAddress, Prompt& prompt,
                    std::string& address);

}  // namespace tunovex
