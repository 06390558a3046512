#pragma once

#include <string>

namespace tunovex {

// The Encode Process window's controls as an encode job uses them: the file line, the status
// line, the per-file bar (0-100), the overall bar, the three buttons and the CD+G box. The
// window, the command-line tool and tests each show them their own way.
class EncodeJobView {
public:
    virtual ~EncodeJobView() = default;

    // The radio group read at Start: 0 creates ENGLISH.INX, 1 does not.
    virtual int CreateIndexChoice() const = 0;

    virtual void ShowFileName(const std::string& text) = 0;
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void SetFileProgress(int position) = 0;
    virtual void SetOverallRange(int maximum) = 0;
    virtual void SetOverallProgress(int position) = 0;
    virtual void EnableStart(bool enabled) = 0;
    virtual void EnableStop(bool enabled) = 0;
    virtual void EnableClose(bool enabled) = 0;
    virtual void ShowCdgMode(bool on) = 0;
};

}  // namespace tunovex
