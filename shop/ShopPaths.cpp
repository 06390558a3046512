#include "shop/ShopPaths.h"

#include "core/SongNames.h"

namespace tunovex {

std::string FileDownPath(std::string_view programDirectory, std::string_view name) {
    return CollapseSeparators(JoinPath(JoinPath(programDirectory, "FileDown"), name));
}

}  // namespace tunovex
