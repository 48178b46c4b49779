#include "report/json_tape.h"

#include <algorithm>

#include "report/record_reader.h"

namespace hmr {

std::string_view JsonTape::Value::text() const {
    return std::string_view(tape_->text_).substr(node().value, node().size);
}

void JsonTape::clear() {
    nodes_.clear();
    text_.clear();
    open_.clear();
    problem_.clear();
}

bool JsonTape::add(Node node) {
    node.next = static_cast<std::uint32_t>(nodes_.size() + 1);
    if (!open_.empty() && nodes_[open_.back()].kind == JsonKind::array) {
        ++nodes_[open_.back()].size;
    }
    nodes_.push_back(node);
    return true;
}

bool JsonTape::add_null() {
    return add({});
}

bool JsonTape::add_boolean(bool value) {
    return add({JsonKind::boolean, value});
}

bool JsonTape::add_unsigned(std::uint64_t value) {
    return add({JsonKind::unsigned_number, false, 0, 0, value});
}

bool JsonTape::add_signed() {
    return add({JsonKind::signed_number});
}

bool JsonTape::add_other_number() {
    return add({JsonKind::other_number});
}

bool JsonTape::add_string(std::string_view text) {
    const std::uint64_t start = text_.size();
    text_.append(text);
    return add({JsonKind::string, false, static_cast<std::uint32_t>(text.size()), 0, start});
}

bool JsonTape::add_key(std::string_view name) {
    ++nodes_[open_.back()].size;
    const std::uint64_t start = text_.size();
    text_.append(name);
    nodes_.push_back({JsonKind::string, false, static_cast<std::uint32_t>(name.size()),
                      static_cast<std::uint32_t>(nodes_.size() + 1), start});
    return true;
}

bool JsonTape::open(JsonKind kind) {
    if (open_.size() >= kMaxRecordNesting) {
        problem_ = "objects and lists nested deeper than " + std::to_string(kMaxRecordNesting);
        return false;
    }
    add({kind});
    open_.push_back(static_cast<std::uint32_t>(nodes_.size() - 1));
    return true;
}

bool JsonTape::close() {
    Node& node = nodes_[open_.back()];
    open_.pop_back();
    node.next = static_cast<std::uint32_t>(nodes_.size());
    if (node.kind != JsonKind::object || node.size < 2) {
        return true;
    }
    // Its names sorted, so that a hostile object of many members costs no more than sorting.
    names_.clear();
    for (Value name = Value(*this, static_cast<std::uint32_t>(&node - nodes_.data())).first();
         names_.size() < node.size; name = name.next().next()) {
        names_.push_back(name.text());
    }
    std::sort(names_.begin(), names_.end());
    if (std::adjacent_find(names_.begin(), names_.end()) != names_.end()) {
        problem_ = "a member is given twice in one object";
        return false;
    }
    return true;
}

}  // namespace hmr
