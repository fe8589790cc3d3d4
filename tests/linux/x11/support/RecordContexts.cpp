#include "support/RecordContexts.h"

#include <xcb/record.h>
#include <xcb/xcb.h>

#include <bit>
#include <cstdint>
#include <cstdlib>

namespace tappadoo::x11::testing {
namespace {

// How many of each client's first resource ids are tried.
constexpr std::uint32_t kFirstIds = 4;

}  // namespace

int DisableEveryRecordingContext(const std::string& displayName) {
    xcb_connection_t* c = xcb_connect(displayName.c_str(), nullptr);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return -1;
    }
    const xcb_query_extension_reply_t* record = xcb_get_extension_data(c, &xcb_record_id);
    if (record == nullptr || record->present == 0) {
        xcb_disconnect(c);
        return -1;
    }
    // Every client's resource ids share the same low bits (the mask); the client's number sits above them.
    const std::uint32_t mask = xcb_get_setup(c)->resource_id_mask;
    const int clientShift = std::popcount(mask);
    const int clientBits = 29 - clientShift;
    int disabled = 0;
    for (std::uint32_t client = 1; client < (std::uint32_t{1} << clientBits); ++client) {
        for (std::uint32_t first = 0; first < kFirstIds; ++first) {
            const xcb_record_context_t id = (client << clientShift) | first;
            xcb_generic_error_t* error = nullptr;
            xcb_record_get_context_reply_t* reply =
                xcb_record_get_context_reply(c, xcb_record_get_context(c, id), &error);
            std::free(error);  // not a context
            if (reply != nullptr && reply->enabled != 0) {
                std::free(xcb_request_check(c, xcb_record_disable_context_checked(c, id)));
                ++disabled;
            }
            std::free(reply);
        }
    }
    xcb_disconnect(c);
    return disabled;
}

}  // namespace tappadoo::x11::testing
