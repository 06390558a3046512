/*
 * Shows file names that may hold invalid UTF-8, and maps an edit of the shown name back to raw
 * bytes. Characters splits the bytes into valid sequences and lone bytes, and Shown gives each
 * one's displayed text, with U+FFFD for a lone byte. DisplayFileName joins the shown pieces.
 * EditedFileName compares the shown forms of the old and edited names, so invalid bytes outside
 * the changed span are kept exactly as they were.
 */
#include "ui/FileNameText.h"

#include <algorithm>
#include <vector>

namespace tunovex {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

// Length of the valid UTF-8 sequence starting at `at` (1 to 4), 0 when none starts there.
// Overlong forms, surrogates and code points past U+10FFFF are not valid.
size_t SequenceLength(std::string_view text, size_t at) {
    // byte(k) does no bounds check; each use past byte(0) is guarded by a `left` test that
    // short-circuits first.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const size_t left = text.size() - at;
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    // C0 and C1 are excluded because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return left >= 2 && IsContinuation(byte(1)) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After E0 a second byte of at least A0 rules out overlong forms; after ED a second byte
        // of at most 9F rules out surrogates.
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return left >= 3 && IsContinuation(byte(1), low, high) && IsContinuation(byte(2)) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After F0 a second byte of at least 90 rules out overlong forms; after F4 a second byte
        // of at most 8F keeps the code point at or below U+10FFFF.
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return left >= 4 && IsContinuation(byte(1), low, high) && IsContinuation(byte(2)) &&
                       IsContinuation(byte(3))
                   ? 4
                   : 0;
    }
    return 0;
}

// One character as shown: where its bytes lie in the text and what it shows as.
struct ShownCharacter {
    size_t start;
    size_t length;
    bool valid;  // false: a lone byte shown as U+FFFD
};

std::vector<ShownCharacter> Characters(std::string_view text) {
    std::vector<ShownCharacter> characters;
    for (size_t at = 0; at < text.size();) {
        const size_t length = SequenceLength(text, at);
        // An invalid byte advances by one, so "a\xFFb" yields three characters with only the
        // middle one invalid.
        characters.push_back({at, std::max<size_t>(length, 1), length != 0});
        at += std::max<size_t>(length, 1);
    }
    return characters;
}

std::string_view Shown(std::string_view text, const ShownCharacter& character) {
    static constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";
    static_assert(kReplacement == 0xFFFD);
    return character.valid ? text.substr(character.start, character.length)
                           : std::string_view(kReplacementUtf8, 3);
}

}  // namespace

std::string DisplayFileName(std::string_view name) {
    std::string shown;
    // The reserved size is only a hint: each lone byte grows to three bytes when shown.
    shown.reserve(name.size());
    for (const ShownCharacter& character : Characters(name)) {
        shown += Shown(name, character);
    }
    return shown;
}

std::string EditedFileName(std::string_view name, std::string_view edited) {
    const std::vector<ShownCharacter> before = Characters(name);
    const std::vector<ShownCharacter> after = Characters(edited);
    const auto same = [&](size_t b, size_t a) {
        return Shown(name, before[b]) == Shown(edited, after[a]);
    };
    size_t prefix = 0;
    // Counts leading characters whose shown forms match.
    while (prefix < before.size() && prefix < after.size() && same(prefix, prefix)) {
        ++prefix;
    }
    size_t suffix = 0;
    // The suffix only counts characters outside the prefix, so the two spans never overlap.
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           same(before.size() - 1 - suffix, after.size() - 1 - suffix)) {
        ++suffix;
    }
    // When nothing changed, the raw name is returned with its invalid bytes intact.
    if (prefix == before.size() && prefix == after.size()) {
        return std::string(name);
    }
    const auto startOf = [](std::string_view text, const std::vector<ShownCharacter>& characters,
                            size_t k) {
        return k < characters.size() ? characters[k].start : text.size();
    };
    const size_t keptHead = startOf(name, before, prefix);
    const size_t keptTail = startOf(name, before, before.size() - suffix);
    const size_t typedStart = startOf(edited, after, prefix);
    const size_t typedEnd = startOf(edited, after, after.size() - suffix);
    std::string result(name.substr(0, keptHead));
    result += edited.substr(typedStart, typedEnd - typedStart);
    result += name.substr(keptTail);
    return result;
}

}  // namespace tunovex
