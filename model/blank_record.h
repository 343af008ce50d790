// The start of a state record, kept once per record type in static storage:
// the record as its default member initialisers leave it (every other field
// zero, padding included). Returning a record to its start is then one copy
// from it, which no field added later can escape, and no temporary of a large
// record (the model record holds the meshes) is built on the stack.
#pragma once

#include <cstring>
#include <type_traits>

template <typename Record>
const Record& BlankRecord() {
    static const Record blank{};
    return blank;
}

// A copy of every byte, padding included (an assignment may skip the padding),
// so that a reset record compares equal to its blank byte for byte.
template <typename Record>
void ResetToBlank(Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>, "a state record is plain data");
    std::memcpy(static_cast<void*>(&record), &BlankRecord<Record>(), sizeof record);
}
