#pragma once

#include <string>
#include <string_view>

namespace tunovex {

// The build date and time written into every key text: "Apr  2 2007" and "19:12:11".
struct KeyStamp {
    std::string date;
    std::string time;
};

// The date and time this program was built.
KeyStamp BuildKeyStamp();

// The key text of one song file: the template copied with a value after each label it carries
// (labels are recognised in any letter case):
//   "Extenstion type:" keeps its own value (the one character after the label is copied too),
//   "Input Name:"      gets " " + base name + ".mp3",
//   "Output Name:"     gets " " + the song file's path,
//   "Modfiy date:"     gets " " + the build date,
//   "Modfiy time:"     gets " " + the build time.
// Everything else, line ends included, is copied as it stands.
std::string RewriteKeyTemplate(std::string_view keyTemplate, std::string_view baseName,
                               std::string_view outputPath, const KeyStamp& stamp);

}  // namespace tunovex
