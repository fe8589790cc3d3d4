#include "eventfile/EventLineParser.h"

#include <limits>

namespace tappadoo {

namespace {

bool IsSpace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

bool IsDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

}  // namespace

void DecimalField::Take(char byte) {
    switch (m_phase) {
        case Phase::Leading:
            if (IsSpace(byte)) {
                return;
            }
            if (byte == '+' || byte == '-') {
                m_negative = byte == '-';
                m_phase = Phase::AfterSign;
                return;
            }
            break;
        case Phase::AfterSign:
        case Phase::Digits:
            break;
        case Phase::Done:
            return;
    }
    if (!IsDigit(byte)) {
        m_phase = Phase::Done;
        return;
    }
    m_phase = Phase::Digits;
    const auto digit = static_cast<std::uint64_t>(byte - '0');
    m_magnitude = m_magnitude > (kMagnitudeCap - digit) / 10 ? kMagnitudeCap : m_magnitude * 10 + digit;
}

std::int64_t DecimalField::AsInt64() const {
    if (m_negative) {
        return m_magnitude >= kMagnitudeCap ? std::numeric_limits<std::int64_t>::min()
                                            : -static_cast<std::int64_t>(m_magnitude);
    }
    return m_magnitude >= kMagnitudeCap ? std::numeric_limits<std::int64_t>::max()
                                        : static_cast<std::int64_t>(m_magnitude);
}

std::int32_t DecimalField::AsInt32() const {
    const std::int64_t value = AsInt64();
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::optional<LineError> EventLineParser::Take(char byte) {
    if (m_ignoreRest) {
        return std::nullopt;
    }
    if (byte != ',') {
        m_value.Take(byte);
        return std::nullopt;
    }
    // A comma completes the current item. The type must not be negative; x and y are negative for clicks
    // left of or above the primary screen, which the program itself saves.
    switch (m_field) {
        case 0:
            m_event.type = m_value.AsInt32();
            if (m_event.type < 0) {
                return LineError{LineFault::Value, 1};
            }
            break;
        case 1:
            m_event.x = m_value.AsInt32();
            break;
        case 2:
            m_event.y = m_value.AsInt32();
            break;
        default:
            m_event.time = m_value.AsInt64();
            m_ignoreRest = true;
            return std::nullopt;
    }
    ++m_field;
    m_value = DecimalField{};
    return std::nullopt;
}

std::optional<LineError> EventLineParser::Finish(CLICK_EVENT& event) {
    if (m_field < kTimeField) {
        // The comma that would end item m_field + 1 never came (an empty line lacks the first).
        return LineError{LineFault::EndOfField, m_field + 1};
    }
    if (!m_ignoreRest) {
        m_event.time = m_value.AsInt64();
    }
    event = m_event;
    return std::nullopt;
}

}  // namespace tappadoo
