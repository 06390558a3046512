/*
 * Stands in for the Encode Process window's controls. It keeps the latest file line and status,
 * and also the full history of file lines, statuses and bar positions, so a test can check both
 * the end state and the sequence. CreateIndexChoice returns whatever the test put in createIndex.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "encode/EncodeJobView.h"

namespace tunovex::test {

// The Encode Process window's controls as plain values, with every text and bar position shown.
class RecordingJobView : public EncodeJobView {
public:
    int CreateIndexChoice() const override { return createIndex; }
    void ShowFileName(const std::string& text) override {
        fileLine = text;
        fileLines.push_back(text);
    }
    void ShowStatus(const std::string& text) override {
        status = text;
        statuses.push_back(text);
        // The callback runs after the status is recorded, so a callback that inspects statuses
        // already sees the current line.
        if (onStatus) {
            onStatus(text);
        }
    }
    void SetFileProgress(int position) override { filePositions.push_back(position); }
    void SetOverallRange(int maximum) override { overallMaximum = maximum; }
    void SetOverallProgress(int position) override { overallPositions.push_back(position); }
    void EnableStart(bool enabled) override { startEnabled = enabled; }
    void EnableStop(bool enabled) override { stopEnabled = enabled; }
    void EnableClose(bool enabled) override { closeEnabled = enabled; }
    void ShowCdgMode(bool on) override { cdgShown = on; }

    int createIndex = 0;
    std::string fileLine;
    std::string status;
    std::vector<std::string> fileLines;
    std::vector<std::string> statuses;
    std::vector<int> filePositions;
    std::vector<int> overallPositions;
    // -1 means SetOverallRange has not been called.
    int overallMaximum = -1;
    bool startEnabled = true;
    bool stopEnabled = false;
    bool closeEnabled = true;
    bool cdgShown = false;
    // Runs at every status line, e.g. to press Stop while the encoder reports.
    std::function<void(const std::string&)> onStatus;
};

}  // namespace tunovex::test
