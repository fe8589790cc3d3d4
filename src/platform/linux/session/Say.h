#pragma once
// Where an input path says what went wrong or what is missing: one line on standard error by default; tests
// listen instead. The lines said while the session's input path is chosen also make the notice the program
// shows once in its window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tappadoo::session {

using SayLine = std::function<void(const std::string&)>;

// Writes the line and a newline to standard error.
void SayOnStderr(const std::string& line);

// Keeps the lines said through Say() until Take(), and passes each on to `say`. The parts of an input path
// keep the SayLine for what goes wrong later: once taken, those lines only go on.
class GatheredLines {
public:
    explicit GatheredLines(SayLine say);
    const SayLine& Say() const { return m_say; }
    std::vector<std::string> Take();

private:
    struct Kept;
    std::shared_ptr<Kept> m_kept;
    SayLine m_say;
};

// The lines as the window shows them: without the program's name in front, each a paragraph of its own
// beginning with a capital.
std::string WindowNotice(const std::vector<std::string>& lines);

}  // namespace tappadoo::session
