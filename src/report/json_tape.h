// One line of JSON laid out flat for the record reader: every value in the line's order, each
// object or list followed by what it holds, every text unescaped into one buffer. Made once per
// line and read in place: no value is allocated on its own, so a record of a few hundred values
// costs a few appends into buffers that a thread keeps from one line to the next.
//
// The builder also holds the line to the shape a record may have, as the parser meets it: no
// deeper than kMaxRecordNesting, no member named twice in one object (a reader would have to
// guess which of the two counts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hmr {

enum class JsonKind : std::uint8_t {
    null,
    boolean,
    // Whole numbers as JSON writes them: from 0 up, and below 0; any other number is `other`.
    unsigned_number,
    signed_number,
    other_number,
    string,
    array,
    object,
};

class JsonTape final {
public:
    struct Node {
        JsonKind kind = JsonKind::null;
        bool boolean = false;
        // A text's bytes in text(); the items of a list, the members of an object.
        std::uint32_t size = 0;
        // The node after this one and all it holds.
        std::uint32_t next = 0;
        // A whole number from 0 up; where a text starts in text().
        std::uint64_t value = 0;

        bool operator==(const Node&) const = default;
    };

    // A value of the tape: a node and the tape it is in.
    class Value final {
    public:
        Value(const JsonTape& tape, std::uint32_t index) : tape_(&tape), index_(index) {}

        JsonKind kind() const { return node().kind; }
        bool is(JsonKind kind) const { return node().kind == kind; }
        bool is_null() const { return is(JsonKind::null); }
        bool is_whole_number() const {
            return is(JsonKind::unsigned_number) || is(JsonKind::signed_number);
        }
        bool boolean() const { return node().boolean; }
        std::uint64_t unsigned_number() const { return node().value; }
        std::string_view text() const;
        // Items of a list, members of an object.
        std::size_t size() const { return node().size; }

        // The first thing an object or list holds (for an object, its first member's name),
        // and the value after this one and all it holds.
        Value first() const { return {*tape_, index_ + 1}; }
        Value next() const { return {*tape_, node().next}; }

    private:
        const Node& node() const { return tape_->nodes_[index_]; }

        const JsonTape* tape_;
        std::uint32_t index_;
    };

    // The line's value: meaningful once a line has been built without refusal.
    Value root() const { return {*this, 0}; }

    // --- Building, in the line's order. Each returns false, with problem() saying why, where
    // the line is not of a record's shape; the building then stops.
    void clear();
    bool add_null();
    bool add_boolean(bool value);
    bool add_unsigned(std::uint64_t value);
    bool add_signed();
    bool add_other_number();
    bool add_string(std::string_view text);
    // A member's name, in the object open last.
    bool add_key(std::string_view name);
    bool open(JsonKind kind);
    bool close();

    const std::string& problem() const { return problem_; }

    // The same values in the same order, as two parsers of one line must make.
    bool operator==(const JsonTape& other) const {
        return nodes_ == other.nodes_ && text_ == other.text_;
    }

private:
    bool add(Node node);

    std::vector<Node> nodes_;
    std::string text_;
    // The objects and lists still open, innermost last, and each open object's member names.
    std::vector<std::uint32_t> open_;
    std::vector<std::string_view> names_;
    std::string problem_;
};

}  // namespace hmr
