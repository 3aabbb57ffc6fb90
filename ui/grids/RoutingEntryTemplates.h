#pragma once
// Templates of the routing and scheduler views, apart from the windows: the
// document the selected entries are written to, and the making of entries
// from one.
//
// A template is a JSON object written in the pretty form (four blanks) with
// one line end: {"namePrefix": "", "offset": 100, "groupMap": [],
// "exclusions": [], "operations": [...]}, each operation an entry's own
// serialisation. A routing template goes whole to a routing-entry container;
// the schedules of a schedule template are made one by one by their "type"
// and "id". Failures are told to the user as notifications of type 37.
#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

class CXEvents;
class CXNode;
class CXParent;

class RoutingEntryTemplates {
public:
    static constexpr uint32_t kProgressType = 1497;
    static constexpr uint32_t kSuccessNotification = 36;
    static constexpr uint32_t kFailureNotification = 37;
    static constexpr uint32_t kWriteFailedTextId = 3075;
    static constexpr uint32_t kSavedTextId = 3076;
    // CreateRoutingEntry's address for "the first free one".
    static constexpr uint32_t kFirstFreeAddress = 0xFFFF;

    // The document with no operations yet.
    static void NewDocument(rapidjson::Document& document);
    // Adds the operation of every entry still in the node registry, in
    // order, advancing the progress record by one per entry; an entry that
    // has gone is reported (an assertion) and left out. The caller holds the
    // global system lock.
    static void AddEntries(rapidjson::Document& document, const std::vector<CXNode*>& entries);

    // Writes the entries to path under the global system lock, with the
    // progress record counting them, and tells the user how it went: 36
    // when the whole file was written, else 37 with the system's error text,
    // whichever step failed. An existing file is replaced only by a complete
    // one. True when the file was written.
    static bool WriteTemplate(const std::vector<CXNode*>& entries, const std::string& path);

    // A routing template read whole by the container (which puts the entries
    // in the program's own router): the number of entries made; 0, the user
    // told, when the file cannot be read, is no JSON or its root is no object.
    static uint32_t CreateRoutingEntries(const std::string& path, CXEvents& container);

    // A schedule template read into the schedule container: each element's
    // "type" (a schedule type text, or a schedule node kind)
    // and "id" (the address; none: the first free one) make a schedule, which
    // then reads the element and takes the document's offset, exclusions and
    // name prefix. An element whose kind makes no schedule, or whose "id" is
    // no address (negative, fractional, past 0xFFFF, which would otherwise
    // wrap onto the built-in addresses), is logged and skipped. The number of
    // schedules made.
    static uint32_t CreateSchedules(const std::string& path, CXParent& container);

    // The action code that makes a schedule of an element's "type"; 0 when it
    // names none (no "type" names none either).
    static uint8_t ScheduleCodeOf(const rapidjson::Value* type);
    // The address of an element's "id"; false when it is no address.
    static bool ScheduleAddressOf(const rapidjson::Value* id, uint32_t& address);
};
