#include "report/record_reader.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/app_identity.h"
#include "core/hardware_readiness.h"
#include "core/own_hardware_checks.h"
#include "core/protection.h"
#include "core/utc_time.h"
#include "report/json_line_parser.h"
#include "report/json_tape.h"
#include "report/record_fact_names.h"
#include "report/record_json.h"
#include "text/bounded_text.h"
#include "text/escaped_text.h"

namespace hmr {

namespace {

using Json = JsonTape::Value;

// Thrown inside the reading of one line; caught once, at its top.
struct Refused {
    std::string problem;
};

[[noreturn]] void refuse(std::string problem) {
    throw Refused{std::move(problem)};
}

// A member's name as a message quotes it: a hostile line may name one with anything.
std::string quoted_name(std::string_view name) {
    return "\"" + escape_control_characters(bounded_label(std::string(name), 64)) + "\"";
}

// Bounds of the texts a record holds, in bytes: each well above what the writer can write for
// it (a bounded label of N characters takes at most 4 bytes each and its cut mark), so that
// every record written reads back.
constexpr std::size_t kIdentityTextBytes = 4 * kMaxIdentityValueBytes;
constexpr std::size_t kLabelBytes = 4 * (kMaxProcessorNameCharacters + 1);
// Paths, registry names and error lines: Windows' longest path, escaped.
constexpr std::size_t kLongTextBytes = 1024 * 1024;
constexpr std::size_t kVersionBytes = 64;
constexpr std::size_t kMaxListItems = 4096;

// Where a value is in the record, as a message names it ("hardware.checks[3].facts.cores"):
// put together only when a message names it, not for every value read.
class Where final {
public:
    Where(const char* path) : name_(path) {}
    Where(const std::string& path) : name_(path) {}
    Where(std::string_view object, std::string_view name) : object_(object), name_(name) {}

    // The item at `index` of the list here.
    Where item(std::size_t index) const {
        Where where = *this;
        where.index_ = index;
        return where;
    }

    std::string str() const {
        std::string path =
            object_.empty() ? std::string(name_) : std::string(object_) + "." + std::string(name_);
        if (index_ != std::string::npos) {
            path += "[" + std::to_string(index_) + "]";
        }
        return path;
    }

private:
    std::string_view object_;
    std::string_view name_;
    std::size_t index_ = std::string::npos;
};

// One object of the line, whose members are taken one by one; finish() refuses any left over.
class Members final {
public:
    Members(Json value, const Where& where) : path_(where.str()) {
        if (!value.is(JsonKind::object)) {
            refuse(this->where() + " is not an object");
        }
        members_.reserve(value.size());
        Json name = value.first();
        for (std::size_t i = 0; i < value.size(); ++i) {
            const Json member = name.next();
            members_.push_back({name.text(), member, false});
            name = member.next();
        }
    }

    Json take(std::string_view name) {
        for (Member& member : members_) {
            if (member.name == name) {
                member.taken = true;
                return member.value;
            }
        }
        refuse(where() + " has no member " + quoted_name(name));
    }

    bool has(std::string_view name) const {
        return std::any_of(members_.begin(), members_.end(),
                           [name](const Member& member) { return member.name == name; });
    }

    // The first member left over in the order of their names, as the refusal has always named
    // it.
    void finish() const {
        const Member* first = nullptr;
        for (const Member& member : members_) {
            if (!member.taken && (first == nullptr || member.name < first->name)) {
                first = &member;
            }
        }
        if (first != nullptr) {
            refuse(where() +
                   " has a member this program does not know: " + quoted_name(first->name));
        }
    }

    Where path(std::string_view name) const { return {path_, name}; }

private:
    struct Member {
        std::string_view name;
        Json value;
        bool taken;
    };

    std::string where() const { return path_.empty() ? "the record" : "\"" + path_ + "\""; }

    std::string path_;
    std::vector<Member> members_;
};

std::string text(Json value, const Where& path, std::size_t max_bytes) {
    if (!value.is(JsonKind::string)) {
        refuse("\"" + path.str() + "\" is not a text");
    }
    const std::string_view string = value.text();
    if (string.size() > max_bytes) {
        refuse("\"" + path.str() + "\" is longer than " + std::to_string(max_bytes) + " bytes");
    }
    return std::string(string);
}

std::optional<std::string> text_or_null(Json value, const Where& path, std::size_t max_bytes) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return text(value, path, max_bytes);
}

bool boolean(Json value, const Where& path) {
    if (!value.is(JsonKind::boolean)) {
        refuse("\"" + path.str() + "\" is not true or false");
    }
    return value.boolean();
}

std::optional<bool> boolean_or_null(Json value, const Where& path) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return boolean(value, path);
}

// A whole number from 0 to `most`.
template <typename Number>
Number whole_number(Json value, const Where& path,
                    std::uint64_t most = std::numeric_limits<Number>::max()) {
    if (!value.is(JsonKind::unsigned_number) || value.unsigned_number() > most) {
        refuse("\"" + path.str() + "\" is not a whole number from 0 to " + std::to_string(most));
    }
    return static_cast<Number>(value.unsigned_number());
}

template <typename Number>
std::optional<Number> whole_number_or_null(Json value, const Where& path) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return whole_number<Number>(value, path);
}

template <typename Enum>
Enum named(Json value, const Where& path) {
    const std::optional<Enum> known = fact_from_name<Enum>(text(value, path, kVersionBytes));
    if (!known) {
        refuse("\"" + path.str() + "\" is not a name this program knows");
    }
    return *known;
}

std::vector<std::string> text_list(Json value, const Where& path, std::size_t max_bytes) {
    if (!value.is(JsonKind::array)) {
        refuse("\"" + path.str() + "\" is not a list");
    }
    if (value.size() > kMaxListItems) {
        refuse("\"" + path.str() + "\" holds more than " + std::to_string(kMaxListItems) +
               " items");
    }
    std::vector<std::string> list;
    list.reserve(value.size());
    Json item = value.first();
    for (std::size_t i = 0; i < value.size(); ++i, item = item.next()) {
        list.push_back(text(item, path.item(i), max_bytes));
    }
    return list;
}

// A member the reader makes again from the facts: only its type is checked.
void made_again(Json value, const Where& path, JsonKind type) {
    if (value.kind() != type) {
        refuse("\"" + path.str() + "\" does not have the type this program writes");
    }
}

InstallationInfo read_installation(Json value) {
    Members members(value, "installation");
    InstallationInfo info;
    const auto identity = [&](const char* name) {
        return text(members.take(name), members.path(name), kIdentityTextBytes);
    };
    info.is_windows = boolean(members.take("is_windows"), members.path("is_windows"));
    info.family = identity("family");
    info.edition = identity("edition");
    info.edition_id = identity("edition_id");
    info.product_name = identity("product_name");
    info.raw_product_name = identity("raw_product_name");
    info.display_version = identity("display_version");
    info.build = whole_number<long long>(members.take("build"), members.path("build"));
    info.os_build = identity("os_build");
    info.is_ltsc = boolean(members.take("is_ltsc"), members.path("is_ltsc"));
    info.architecture = identity("architecture");
    // Written only where a value was cut: an empty list is not what the writer makes.
    if (members.has("truncated")) {
        info.truncated = text_list(members.take("truncated"), members.path("truncated"), 64);
        if (info.truncated.empty()) {
            refuse("\"installation.truncated\" is empty");
        }
    }
    members.finish();
    return info;
}

WindowsAssessment read_appraisal(Json value, std::int64_t now) {
    Members members(value, "hardware.windows_assessment");
    WindowsAssessment assessment;
    const auto label = [&](const char* name) {
        return text(members.take(name), members.path(name), kLongTextBytes);
    };
    assessment.release = label("release");
    assessment.indicator_key = label("indicator_key");
    assessment.result = named<WindowsResult>(members.take("result"), members.path("result"));
    assessment.upgrade_experience = label("upgrade_experience");
    for (std::string& token :
         text_list(members.take("reasons"), members.path("reasons"), kLabelBytes)) {
        assessment.reasons.push_back(WindowsReason{std::move(token)});
    }
    assessment.safeguard_holds =
        text_list(members.take("safeguard_holds"), members.path("safeguard_holds"), kLabelBytes);
    if (const auto at =
            text_or_null(members.take("assessed_at"), members.path("assessed_at"), kVersionBytes)) {
        const std::optional<std::int64_t> seconds = parse_iso8601_utc(*at);
        if (!seconds) {
            refuse(
                "\"hardware.windows_assessment.assessed_at\" is not a UTC time as "
                "2027-01-02T19:50:00Z");
        }
        assessment.assessed_at = *at;
        // Its age as of now, by the same rule as an appraisal read from a registry.
        if (*seconds > now + 86400) {
            assessment.future = true;
        } else {
            assessment.age_days = std::max<std::int64_t>(now - *seconds, 0) / 86400;
            assessment.stale = *assessment.age_days > kStaleAppraisalDays;
        }
    }
    boolean(members.take("stale"), members.path("stale"));
    boolean(members.take("future"), members.path("future"));
    assessment.reasons_omitted =
        whole_number<std::size_t>(members.take("reasons_omitted"), members.path("reasons_omitted"));
    assessment.policy_target =
        boolean(members.take("policy_target"), members.path("policy_target"));
    // The copy of the hardware's own list, where it has always been read.
    text_list(members.take("passed_over"), members.path("passed_over"), kLongTextBytes);
    members.finish();
    return assessment;
}

void read_check_facts(Json value, const Where& where, HardwareCheck& check) {
    Members members(value, where);
    const std::string path = where.str();
    const auto take = [&](const char* name) -> Json { return members.take(name); };
    const auto at = [&](const char* name) { return members.path(name); };
    switch (check.id) {
        case CheckId::tpm:
            check.tpm.presence = named<TpmPresence>(take("presence"), at("presence"));
            check.tpm.error = whole_number<std::uint32_t>(take("error"), at("error"));
            break;
        case CheckId::secure_boot:
            check.firmware = named<FirmwareType>(take("firmware"), at("firmware"));
            check.secure_boot_on = boolean_or_null(take("secure_boot_on"), at("secure_boot_on"));
            break;
        case CheckId::processor: {
            ProcessorFacts& facts = check.processor;
            facts.name = text(take("name"), at("name"), kLabelBytes);
            facts.vendor = text(take("vendor"), at("vendor"), kLabelBytes);
            facts.architecture = text(take("architecture"), at("architecture"), kLabelBytes);
            facts.architecture_kind =
                named<ArchitectureKind>(take("architecture_kind"), at("architecture_kind"));
            facts.signature.architecture = named<ArchitectureKind>(take("identifier_architecture"),
                                                                   at("identifier_architecture"));
            facts.signature.named_maker =
                named<ProcessorMaker>(take("identifier_maker"), at("identifier_maker"));
            facts.signature.family = whole_number_or_null<unsigned>(take("family"), at("family"));
            facts.signature.model = whole_number_or_null<unsigned>(take("model"), at("model"));
            facts.signature.stepping =
                whole_number_or_null<unsigned>(take("stepping"), at("stepping"));
            facts.platform_field =
                whole_number_or_null<std::uint32_t>(take("platform_field"), at("platform_field"));
            facts.named_seventh_gen_pc =
                boolean(take("named_seventh_gen_pc"), at("named_seventh_gen_pc"));
            facts.arm_atomics = boolean_or_null(take("arm_atomics"), at("arm_atomics"));
            // Judged again below, by today's processor rules.
            named<ProcessorModelFit>(take("model_fit"), at("model_fit"));
            break;
        }
        case CheckId::cores:
            check.cores = whole_number<unsigned>(take("cores"), at("cores"));
            check.logical_processors =
                whole_number<unsigned>(take("logical_processors"), at("logical_processors"));
            break;
        case CheckId::clock:
            check.megahertz =
                whole_number_or_null<std::uint64_t>(take("megahertz"), at("megahertz"));
            if (check.megahertz == 0U) {
                refuse("\"" + at("megahertz").str() + "\" is 0, which the program writes as null");
            }
            break;
        case CheckId::instructions: {
            const std::optional<bool> popcnt = boolean_or_null(take("popcnt"), at("popcnt"));
            const std::optional<bool> sse42 = boolean_or_null(take("sse42"), at("sse42"));
            if (popcnt.has_value() != sse42.has_value()) {
                refuse("\"" + path + "\" knows one instruction set and not the other");
            }
            if (popcnt) {
                check.instructions = InstructionSupport{*popcnt, *sse42};
            }
            break;
        }
        case CheckId::memory:
            check.bytes = whole_number_or_null<std::uint64_t>(take("bytes"), at("bytes"));
            break;
        case CheckId::storage:
            check.bytes = whole_number_or_null<std::uint64_t>(take("bytes"), at("bytes"));
            check.whole_disk = boolean(take("whole_disk"), at("whole_disk"));
            break;
        case CheckId::graphics:
            check.adapters_listed = boolean(take("adapters_listed"), at("adapters_listed"));
            if (Json adapter = take("adapter"); !adapter.is_null()) {
                Members facts(adapter, at("adapter"));
                GraphicsAdapter& read = check.adapter.emplace();
                read.name = text(facts.take("name"), facts.path("name"), kLabelBytes);
                read.direct3d12 =
                    boolean_or_null(facts.take("direct3d12"), facts.path("direct3d12"));
                read.driver_model = whole_number_or_null<std::uint32_t>(facts.take("driver_model"),
                                                                        facts.path("driver_model"));
                facts.finish();
                if (!check.adapters_listed) {
                    refuse("\"" + at("adapter").str() + "\" names an adapter that was not listed");
                }
            }
            break;
    }
    members.finish();
}

std::vector<HardwareCheck> read_checks(Json value) {
    if (!value.is(JsonKind::array)) {
        refuse("\"hardware.checks\" is not a list");
    }
    std::vector<HardwareCheck> checks;
    Json item = value.first();
    for (std::size_t i = 0; i < value.size(); ++i, item = item.next()) {
        Members members(item, Where("hardware.checks").item(i));
        HardwareCheck check;
        const std::optional<CheckId> id =
            check_id_from_name(text(members.take("id"), members.path("id"), kVersionBytes));
        // In the order of their ids, each once: the order the checks are made and shown in.
        if (!id || (!checks.empty() && *id <= checks.back().id)) {
            refuse("\"" + members.path("id").str() +
                   "\" is not a check, or not in the checks' order");
        }
        check.id = *id;
        made_again(members.take("status"), members.path("status"), JsonKind::string);
        made_again(members.take("value"), members.path("value"), JsonKind::string);
        made_again(members.take("requirement"), members.path("requirement"), JsonKind::string);
        read_check_facts(members.take("facts"), members.path("facts"), check);
        members.finish();
        judge_check(check);
        checks.push_back(std::move(check));
    }
    return checks;
}

HardwareReadiness read_hardware(Json value, std::int64_t now) {
    Members members(value, "hardware");
    HardwareReadiness readiness;
    if (Json appraisal = members.take("windows_assessment"); !appraisal.is_null()) {
        readiness.windows_assessment = read_appraisal(appraisal, now);
    }
    readiness.passed_over =
        text_list(members.take("passed_over"), members.path("passed_over"), kLongTextBytes);
    readiness.overrides =
        text_list(members.take("overrides"), members.path("overrides"), kLongTextBytes);
    readiness.checks = read_checks(members.take("checks"));
    made_again(members.take("verdict"), members.path("verdict"), JsonKind::string);
    made_again(members.take("blocked_by"), members.path("blocked_by"), JsonKind::array);
    made_again(members.take("disagreements"), members.path("disagreements"), JsonKind::array);
    made_again(members.take("fix"), members.path("fix"), JsonKind::string);
    made_again(members.take("remedies"), members.path("remedies"), JsonKind::array);
    readiness.own_checks = named<OwnChecks>(members.take("own_checks"), members.path("own_checks"));
    readiness.disk_layout =
        named<LayoutFit>(members.take("disk_layout"), members.path("disk_layout"));
    members.finish();
    decide_hardware_verdict(readiness);
    return readiness;
}

// A member the reader makes again that may also be null.
void made_again_or_null(Json value, const Where& path, JsonKind type) {
    if (!value.is_null()) {
        made_again(value, path, type);
    }
}

ServicingValues read_servicing_facts(Json value) {
    Members members(value, "protection.secure_boot_certificates.facts");
    const auto take = [&](const char* name) -> Json { return members.take(name); };
    const auto at = [&](const char* name) { return members.path(name); };
    ServicingValues values;
    values.secure_boot_enabled =
        whole_number_or_null<std::uint64_t>(take("secure_boot_enabled"), at("secure_boot_enabled"));
    values.status = text_or_null(take("status"), at("status"), kLabelBytes);
    values.error = whole_number_or_null<std::uint64_t>(take("error"), at("error"));
    values.available_updates =
        whole_number_or_null<std::uint64_t>(take("available_updates"), at("available_updates"));
    values.capable = whole_number_or_null<std::uint64_t>(take("capable"), at("capable"));
    values.firmware = named<FirmwareType>(take("firmware"), at("firmware"));
    members.finish();
    return values;
}

LicenceReading read_licence_reading(Json value) {
    Members members(value, "protection.esu.facts.licence_reading");
    LicenceReading reading;
    reading.outcome =
        named<LicenceReading::Outcome>(members.take("outcome"), members.path("outcome"));
    const Json products = members.take("products");
    const Where products_path = members.path("products");
    if (!products.is(JsonKind::array) || products.size() > kMaxListItems) {
        refuse("\"" + products_path.str() + "\" is not a list of at most " +
               std::to_string(kMaxListItems) + " items");
    }
    Json item = products.first();
    for (std::size_t i = 0; i < products.size(); ++i, item = item.next()) {
        Members product(item, products_path.item(i));
        LicensedProduct licensed;
        licensed.activation_id =
            text(product.take("activation_id"), product.path("activation_id"), kVersionBytes);
        licensed.license_status = whole_number<std::uint32_t>(product.take("license_status"),
                                                              product.path("license_status"));
        product.finish();
        reading.products.push_back(std::move(licensed));
    }
    reading.failed_step =
        text(members.take("failed_step"), members.path("failed_step"), kLabelBytes);
    reading.error = whole_number<std::uint32_t>(members.take("error"), members.path("error"));
    members.finish();
    return reading;
}

// The two protection states, decided again from their facts by today's rules at `now`.
Protection read_protection(Json value, const InstallationInfo& info, std::int64_t now) {
    Members members(value, "protection");
    Protection protection;
    {
        Members certificates(members.take("secure_boot_certificates"),
                             members.path("secure_boot_certificates"));
        made_again(certificates.take("state"), certificates.path("state"), JsonKind::string);
        made_again(certificates.take("how"), certificates.path("how"), JsonKind::string);
        protection.secure_boot_certificates =
            decide_certificate_state(read_servicing_facts(certificates.take("facts")));
        certificates.finish();
    }
    Members esu(members.take("esu"), members.path("esu"));
    made_again(esu.take("state"), esu.path("state"), JsonKind::string);
    // Whole numbers from 0 up are unsigned to the JSON library.
    made_again_or_null(esu.take("year"), esu.path("year"), JsonKind::unsigned_number);
    made_again_or_null(esu.take("until"), esu.path("until"), JsonKind::string);
    made_again_or_null(esu.take("basis"), esu.path("basis"), JsonKind::string);
    if (esu.has("revision")) {
        made_again(esu.take("revision"), esu.path("revision"), JsonKind::string);
    }
    if (esu.has("update")) {
        made_again(esu.take("update"), esu.path("update"), JsonKind::string);
    }
    made_again(esu.take("how"), esu.path("how"), JsonKind::string);
    Members facts(esu.take("facts"), esu.path("facts"));
    const EsuReadFrom read_from =
        named<EsuReadFrom>(facts.take("read_from"), facts.path("read_from"));
    const LicenceReading reading = read_licence_reading(facts.take("licence_reading"));
    facts.finish();
    esu.finish();
    members.finish();
    if (read_from == EsuReadFrom::installed_updates) {
        if (reading != LicenceReading{}) {
            refuse("\"protection.esu.facts\" holds a licence reading beside installed updates");
        }
        protection.esu = decide_esu_from_updates(info, now);
    } else {
        protection.esu = decide_esu_from_licences(info, reading, now);
    }
    return protection;
}

// The schema first, so that a newer record is said to be one rather than refused for a member
// it was given after this program was made.
void check_schema(Json record) {
    std::optional<Json> schema;
    Json name = record.first();
    for (std::size_t i = 0; i < record.size() && !schema; ++i, name = name.next().next()) {
        if (name.text() == "schema") {
            schema = name.next();
        }
    }
    if (!schema) {
        refuse(
            "not a record of this program's fleet form: it has no \"schema\" (records of "
            "earlier versions cannot be read back; assess the PC again)");
    }
    // JSON's whole numbers from 0 up are read as unsigned; any other number is no schema.
    if (!schema->is(JsonKind::unsigned_number) || schema->unsigned_number() < 1) {
        refuse("\"schema\" is not a whole number from 1");
    }
    if (schema->unsigned_number() > static_cast<std::uint64_t>(kRecordSchema)) {
        refuse("a record of schema " + std::to_string(schema->unsigned_number()) +
               ", newer than this program reads (" + std::to_string(kRecordSchema) +
               "): read it with a newer harrowmere-cli");
    }
}

PcRecord read_record(Json value, std::int64_t now) {
    if (!value.is(JsonKind::object)) {
        refuse("not a JSON object");
    }
    check_schema(value);
    Members members(value, "");
    whole_number<int>(members.take("schema"), "schema", kRecordSchema);

    const std::string shown_source = text(members.take("source"), "source", kLongTextBytes);
    std::optional<std::string> source = unescape_file_name(shown_source);
    if (!source) {
        refuse("\"source\" is not a file name as this program writes one");
    }
    const std::optional<std::string> computer_name =
        text_or_null(members.take("computer_name"), "computer_name", kIdentityTextBytes);
    if (computer_name && computer_name->empty()) {
        refuse("\"computer_name\" is empty, which the program writes as null");
    }
    Json ubr = members.take("ubr");
    if (!ubr.is_null() && !ubr.is_whole_number()) {
        refuse("\"ubr\" is not a whole number or null");
    }
    const std::optional<std::string> error =
        text_or_null(members.take("error"), "error", kLongTextBytes);
    const std::string version =
        text(members.take("program_version"), "program_version", kVersionBytes);
    const std::optional<std::int64_t> made_at =
        parse_iso8601_utc(text(members.take("assessed_at"), "assessed_at", kVersionBytes));
    if (!made_at) {
        refuse("\"assessed_at\" is not a UTC time as 2027-01-02T19:50:00Z");
    }

    PcRecord record;
    if (error) {
        if (error->empty() || computer_name || !ubr.is_null()) {
            refuse("an error record with an empty error, a computer name or an update revision");
        }
        record = failed_pc(std::move(*source), *error);
    } else {
        record.source = std::move(*source);
        record.computer_name = computer_name.value_or("");
        record.installation = read_installation(members.take("installation"));
        made_again(members.take("assessment"), "assessment", JsonKind::object);
        record.hardware = read_hardware(members.take("hardware"), now);
        record.protection = read_protection(members.take("protection"), record.installation, now);
        // Today's policy over the installation as it was read.
        record.assessment = get_upgrade_result(record.installation);
    }
    members.finish();
    record.assessed_at = *made_at;
    record.program_version = version;
    return record;
}

}  // namespace

RecordReading read_record_line(std::string_view line, std::int64_t now) {
    RecordReading reading;
    if (line.size() > kMaxRecordLineBytes) {
        reading.problem = "the line is longer than " + std::to_string(kMaxRecordLineBytes) +
                          " bytes, longer than any record";
        return reading;
    }
    // Each thread keeps its tape's buffers from one line to the next.
    thread_local JsonTape tape;
    if (!parse_json_line(line, tape, reading.problem)) {
        return reading;
    }
    try {
        reading.record = read_record(tape.root(), now);
    } catch (const Refused& refused) {
        reading.problem = refused.problem;
    }
    return reading;
}

}  // namespace hmr
