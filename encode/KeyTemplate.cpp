/*
 * Builds a song's key text by walking the template one character at a time. At each position it
 * tries the five labels, compared without regard to letter case. Each matched label is copied with
 * the template's own spelling and followed by its value. Any other character is copied unchanged.
 * BuildKeyStamp supplies the date and time values from the compiler's build macros.
 */
#include "encode/KeyTemplate.h"

#include <cctype>

namespace tunovex {
namespace {

bool StartsWithLabel(std::string_view text, size_t at, std::string_view label) {
    // The length check comes first, so the comparison never reads past the end. It assumes at is
    // no larger than the text size, which the caller's loop guarantees.
    if (text.size() - at < label.size()) {
        return false;
    }
    for (size_t i = 0; i < label.size(); ++i) {
        // Each character goes through unsigned char before tolower, because passing a negative
        // char value is undefined.
        if (std::tolower(static_cast<unsigned char>(text[at + i])) !=
            std::tolower(static_cast<unsigned char>(label[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

KeyStamp BuildKeyStamp() {
    // __DATE__ reads "Mmm dd yyyy" with the day padded by a blank, the format the key text uses.
    return {__DATE__, __TIME__};
}

std::string RewriteKeyTemplate(std::string_view keyTemplate, std::string_view baseName,
                               std::string_view outputPath, const KeyStamp& stamp) {
    // The labels as the key format spells them.
    constexpr std::string_view kExtension = "Extenstion type:";
    constexpr std::string_view kInput = "Input Name:";
    constexpr std::string_view kOutput = "Output Name:";
    constexpr std::string_view kDate = "Modfiy date:";
    constexpr std::string_view kTime = "Modfiy time:";

    std::string text;
    size_t at = 0;
    while (at < keyTemplate.size()) {
        // The label is copied from the template, not from the constant, so its letter case
        // survives in the output.
        const auto copyLabel = [&](std::string_view label) {
            text.append(keyTemplate.substr(at, label.size()));
            at += label.size();
        };
        if (StartsWithLabel(keyTemplate, at, kExtension)) {
            copyLabel(kExtension);
            if (at < keyTemplate.size()) {
                text += keyTemplate[at++];
            }
        } else if (StartsWithLabel(keyTemplate, at, kInput)) {
            copyLabel(kInput);
            // The loop then resumes right after the label. Anything the template already had there
            // is copied after the inserted value.
            text.append(" ").append(baseName).append(".mp3");
        } else if (StartsWithLabel(keyTemplate, at, kOutput)) {
            copyLabel(kOutput);
            text.append(" ").append(outputPath);
        } else if (StartsWithLabel(keyTemplate, at, kDate)) {
            copyLabel(kDate);
            text.append(" ").append(stamp.date);
        } else if (StartsWithLabel(keyTemplate, at, kTime)) {
            copyLabel(kTime);
            text.append(" ").append(stamp.time);
        } else {
            text += keyTemplate[at++];
        }
    }
    return text;
}

}  // namespace tunovex
