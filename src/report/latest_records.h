// Which record of a computer counts when a fleet's inputs hold it more than once (the PC wrote
// its record again, or its export and its record are both read): the one made last, by the
// record's assessed_at; of two made at the same second, the one read later. The others are
// superseded: a fleet's counts hold each computer once and say how many records they left out.
// Records without a computer's name, and inputs that could not be assessed, always count:
// nothing tells them apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/pc_record.h"

namespace hmr {

class LatestRecords final {
public:
    struct Decision {
        // False: an earlier-read record of the same computer is newer; this one is superseded.
        bool counts = true;
        // The slot of the record that this one supersedes, which no longer counts.
        std::optional<std::size_t> supersedes;
    };

    // The record at `slot` (the caller's number for it, such as its row) against those seen.
    Decision offer(const PcRecord& record, std::size_t slot);

    // Records that no longer count, of all offered.
    std::size_t superseded() const { return superseded_; }

private:
    struct Kept {
        std::int64_t assessed_at = 0;
        std::size_t slot = 0;
    };
    // By the computer's name in ASCII upper case: Windows' computer names ignore letter case.
    std::unordered_map<std::string, Kept> kept_;
    std::size_t superseded_ = 0;
};

// The records that count in a fleet's form, each with what counting it added (`Kept`), so that
// the record a later one of the same computer supersedes is taken back: the one home of how the
// page and the summary leave an older record of a PC out of their counts.
template <typename Kept>
class CountedRecords final {
public:
    // Offers the next record, in the inputs' order. Where it supersedes an earlier one, what
    // that one added is handed to `take_back` and forgotten. True when this record counts: the
    // caller then counts it and hands what it added to keep().
    template <typename TakeBack>
    bool offer(const PcRecord& record, TakeBack&& take_back) {
        slot_ = offered_++;
        const LatestRecords::Decision decision = latest_.offer(record, slot_);
        if (decision.supersedes) {
            const auto earlier = kept_.find(*decision.supersedes);
            take_back(earlier->second);
            kept_.erase(earlier);
        }
        return decision.counts;
    }

    // What the record offered last added, kept while a later record may supersede it: only a
    // named computer's assessed record can be, and only those are kept.
    void keep(const PcRecord& record, Kept kept) {
        if (record.assessed() && !record.computer_name.empty()) {
            kept_.emplace(slot_, std::move(kept));
        }
    }

    std::size_t offered() const { return offered_; }
    std::size_t superseded() const { return latest_.superseded(); }

private:
    LatestRecords latest_;
    // By the slot LatestRecords knows the record by: the inputs' order.
    std::unordered_map<std::size_t, Kept> kept_;
    std::size_t offered_ = 0;
    std::size_t slot_ = 0;
};

}  // namespace hmr
