// Progress bars kept below the lines printed above them, redrawn at most ten times a second.
#include "Console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kestrune::cli {
namespace {

// Bars need a terminal on standard error; a TERM of "dumb" counts as none.
bool IsTerminal()
{
    const char* term = std::getenv("TERM");
    return ::isatty(STDERR_FILENO) && !(term && std::strcmp(term, "dumb") == 0);
}

// The width falls back to 80 columns when the ioctl fails or reports zero columns.
int TerminalWidth()
{
    winsize ws{};
    return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
}

}  // namespace

Console::Console(bool showBars) : m_showBars(showBars && IsTerminal()) {}

// The bars are erased first so the line lands where they stood, then redrawn below it. Standard
// output is flushed before the redraw on standard error.
void Console::Out(const std::string& line)
{
    std::lock_guard lock(m_mutex);
    EraseBars();
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
    DrawBars();
}

void Console::Err(const std::string& line)
{
    std::lock_guard lock(m_mutex);
    EraseBars();
    std::fprintf(stderr, "%s\n", line.c_str());
    DrawBars();
}

// An id is handed out even without bars, so callers need no special case; UpdateBar and RemoveBar
// then find no bar and return.
int Console::AddBar(const std::string& label)
{
    std::lock_guard lock(m_mutex);
    const int id = m_nextId++;
    if (!m_showBars)
        return id;
    m_bars.push_back({id, label, 0});
    EraseBars();
    DrawBars();
    return id;
}

// The new percent is always stored, but a redraw within 100 ms of the last one is skipped unless
// the bar reached 100. A repeated percent is skipped entirely.
void Console::UpdateBar(int id, int percent)
{
    std::lock_guard lock(m_mutex);
    auto bar = std::find_if(m_bars.begin(), m_bars.end(), [id](const Bar& b) { return b.id == id; });
    if (bar == m_bars.end() || bar->percent == percent)
        return;
    bar->percent = percent;
    if (std::chrono::steady_clock::now() - m_lastDraw < std::chrono::milliseconds(100) && percent != 100)
        return;
    EraseBars();
    DrawBars();
}

void Console::RemoveBar(int id)
{
    std::lock_guard lock(m_mutex);
    const auto bar = std::find_if(m_bars.begin(), m_bars.end(), [id](const Bar& b) { return b.id == id; });
    if (bar == m_bars.end())
        return;
    EraseBars();
    m_bars.erase(bar);
    DrawBars();
}

void Console::EraseBars()
{
    // ESC[nA moves the cursor up over the n lines last drawn, and ESC[J clears from there to the
    // end of the screen.
    if (m_drawnLines > 0)
        std::fprintf(stderr, "\x1b[%dA\x1b[J", m_drawnLines);
    m_drawnLines = 0;
}

void Console::DrawBars()
{
    if (!m_showBars || m_bars.empty()) {
        std::fflush(stderr);
        return;
    }
    const int width = TerminalWidth();
    // For an 80-column terminal the bar is clamp(26, 10, 40) = 26 and the label 80 − 26 − 9 = 45
    // columns wide. A longer label keeps its tail behind "...".
    const int barWidth = std::clamp(width / 3, 10, 40);
    const int labelWidth = std::max(8, width - barWidth - 9);
    for (const Bar& b : m_bars) {
        std::string label = b.label;
        if (static_cast<int>(label.size()) > labelWidth)
            label = "..." + label.substr(label.size() - static_cast<std::size_t>(labelWidth - 3));
        // At 50% with a 26-wide bar, 13 '#' are drawn and 13 '-'.
        const int filled = b.percent * barWidth / 100;
        std::fprintf(stderr, "%-*s [%s%s] %3d%%\n", labelWidth, label.c_str(), std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(barWidth - filled), '-').c_str(), b.percent);
    }
    // m_drawnLines and m_lastDraw change only when bars were actually drawn, which is what
    // EraseBars and the throttle in UpdateBar rely on.
    m_drawnLines = static_cast<int>(m_bars.size());
    m_lastDraw = std::chrono::steady_clock::now();
    std::fflush(stderr);
}

}  // namespace kestrune::cli
