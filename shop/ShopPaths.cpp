#include "shop/ShopPaths.h"

#include "core/SongNames.h"

namespace tunovex {

std::string CollapseSeparators(std::string_view path) {
    std::string collapsed;
    collapsed.reserve(path.size());
    for (const char c : path) {
        if (c == kPathSeparator && !collapsed.empty() && collapsed.back() == kPathSeparator) {
            continue;
        }
        collapsed += c;
    }
    return collapsed;
}

std::string FileDownPath(std::string_view programDirectory, std::string_view name) {
    return CollapseSeparators(JoinPath(JoinPath(programDirectory, "FileDown"), name));
}

}  // namespace tunovex
