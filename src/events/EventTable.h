#pragma once
// The recording: up to EVENT_CAPACITY events, each mirrored by a row of the event list.
#include <array>
#include <string>

#include "events/ClickEvent.h"
#include "events/EventTexts.h"
#include "platform/ListView.h"

namespace tappadoo {

class CEventTable {
public:
    // `scale` converts stored coordinates for display; it must outlive the table.
    explicit CEventTable(const ScreenScale& scale);

    // The list that shows the rows (null: none yet, rows are not shown and row texts are empty). The list
    // must stay valid until it is detached or the table is destroyed.
    void AttachList(IListView* list) { m_list = list; }

    // Appends `e` unless it repeats the last event (same type and position, less than DUPLICATE_TICKS later,
    // the difference taken as unsigned 64-bit). An append to a full table is refused.
    void AddEvent(const CLICK_EVENT& e);
    // False for an index outside the events in use; otherwise true, copying the event when `out` is given.
    bool GetEvent(int index, CLICK_EVENT* out = nullptr) const;
    // The five cell texts of row `index`, read back from the list, joined by three spaces; empty outside.
    std::wstring GetRowText(int index) const;
    // Forgets the events (the slots keep their contents) and deletes every row.
    void Clear();

    int Count() const { return m_nEventCount; }

private:
    IListView* m_list = nullptr;
    const ScreenScale& m_scale;
    std::array<CLICK_EVENT, EVENT_CAPACITY> m_events{};
    int m_nEventCount = 0;
};

}  // namespace tappadoo
