#pragma once
// Event files as the end-to-end scenarios of both programs write them for the program to load: lines of
// "type,x,y,time" with CR LF, exactly as the program writes them, and positions that land on known pixels.
#include <cstdio>
#include <string>
#include <vector>

namespace e2e {

// One event file line.
struct FileEvent {
    int type;
    int x;
    int y;
    long long time;
};

inline std::string EventFileBytes(const std::vector<FileEvent>& events) {
    std::string bytes;
    for (const FileEvent& e : events) {
        char line[96];
        std::snprintf(line, sizeof(line), "%d,%d,%d,%lld\r\n", e.type, e.x, e.y, e.time);
        bytes += line;
    }
    return bytes;
}

// The normalised coordinate of the centre of a pixel (the middle of its span of 0..65536): played back, it
// lands on that pixel.
inline int NormalisedCentre(int pixel, int screenSize) {
    return static_cast<int>((2LL * pixel + 1) * 65536 / (2LL * screenSize));
}

}  // namespace e2e
