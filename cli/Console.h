// The terminal of a run: summary lines, messages, and a live progress bar per file being repaired.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace kestrune::cli {

class Console {
public:
    // Bars are drawn on standard error only when it is a terminal and showBars is set.
    explicit Console(bool showBars);

    void Out(const std::string& line);  // a line on standard output
    void Err(const std::string& line);  // a line on standard error

    int AddBar(const std::string& label);
    void UpdateBar(int id, int percent);
    void RemoveBar(int id);

private:
    struct Bar {
        int id;
        std::string label;
        int percent;
    };
    void EraseBars();
    void DrawBars();

    std::mutex m_mutex;
    bool m_showBars;
    std::vector<Bar> m_bars;
    int m_nextId = 0;
    int m_drawnLines = 0;
    std::chrono::steady_clock::time_point m_lastDraw;
};

}  // namespace kestrune::cli
