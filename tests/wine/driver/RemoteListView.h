#pragma once
// Reading a list view and its header in another process. Their messages carry pointers to structures, so
// the structures and the text buffers are placed in memory allocated inside that process.
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// Memory inside another process.
class RemoteMemory {
public:
    RemoteMemory(HANDLE process, SIZE_T size);
    ~RemoteMemory();
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    char* Address() const { return static_cast<char*>(m_address); }
    bool Write(SIZE_T offset, const void* data, SIZE_T size) const;
    bool Read(SIZE_T offset, void* data, SIZE_T size) const;

private:
    HANDLE m_process;
    void* m_address;
};

struct HeaderColumn {
    std::wstring text;
    int width = 0;
    int format = 0;
};

using ListRow = std::vector<std::wstring>;

// One column of a header control living in `process`; false if it cannot be read.
bool ReadHeaderColumn(HANDLE process, HWND header, int index, HeaderColumn& column);

int ListRowCount(HWND list);
// All rows of a list view in `process`, `columns` cells each.
std::vector<ListRow> ReadListRows(HANDLE process, HWND list, int columns);
// One row (0-based); each cross-process read takes a few milliseconds under Wine, which adds up for a long
// list.
ListRow ReadListRow(HANDLE process, HWND list, int row, int columns);

}  // namespace e2e
