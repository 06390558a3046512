/*
 * Builds paths inside the FileDown folder and vets link file names before they are stored there.
 */
#include "shop/ShopPaths.h"

#include "core/SongNames.h"
#include "core/TextCase.h"
#include "shop/DownList.h"

namespace tunovex {

std::string FileDownPath(std::string_view programDirectory, std::string_view name) {
    return CollapseSeparators(JoinPath(JoinPath(programDirectory, "FileDown"), name));
}

bool IsArchiveFileName(std::string_view fileName) {
    // Refusing separators keeps names such as "a/b" out of other folders.
    return !fileName.empty() && fileName != "." && fileName != ".." &&
           fileName.find_first_of("/\\") == std::string_view::npos &&
           !NamesEqual(fileName, DownList::kFileName);
}

}  // namespace tunovex
