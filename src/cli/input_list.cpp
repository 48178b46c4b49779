#include "cli/input_list.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "regfile/reg_file_error.h"

#include "text/ascii.h"
#include "text/unicode.h"
#include "text/utf8_path.h"

namespace hmr {

namespace {

namespace fs = std::filesystem;

enum class EntryKind {
    kFile,        // to be read; may still fail then (gone, unreadable, not an export)
    kFolder,      // to be listed
    kNotRegular,  // a pipe, device or socket: never opened
    kBadName,     // a Windows name that has no UTF-8 form, so no path to hand on
};

struct Entry {
    std::string name;  // UTF-8 (POSIX: the bytes as stored), the sort key
    std::string source;
    EntryKind kind;
};

std::string error_line(const std::string& source, const std::string& problem) {
    return RegFileError(source, 0, problem).what();
}

std::string join(const std::string& folder, const std::string& name) {
    const bool ends_in_separator =
        !folder.empty() && kPathSeparators.find(folder.back()) != std::string_view::npos;
    return ends_in_separator ? folder + name : folder + kPathSeparator + name;
}

// A folder entry's name in UTF-8; false in `valid` when it has none (Windows only: an
// unpaired surrogate, which a UTF-8 path could not name again).
std::string utf8_name(const fs::path& name, bool& valid) {
#ifdef _WIN32
    const std::u16string units(name.native().begin(), name.native().end());
    valid = !has_unpaired_surrogate(units);
    return utf16_to_utf8(units);
#else
    valid = true;
    return name.native();
#endif
}

std::string folder_problem(const std::error_code& error) {
    // The generic message, not the system's own: the same words on every platform and never
    // a localised text with a line break at its end.
    const std::error_condition condition = error.default_error_condition();
    if (condition == std::errc::no_such_file_or_directory) {
        return "cannot read the folder: the folder does not exist";
    }
    return "cannot read the folder: " + std::generic_category().message(condition.value());
}

// What a path is when named directly: links are followed, the user named it.
EntryKind kind_of_named_path(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || status.type() == fs::file_type::regular) {
        return EntryKind::kFile;
    }
    if (status.type() == fs::file_type::directory) {
        return EntryKind::kFolder;
    }
    if (status.type() == fs::file_type::not_found) {
        return EntryKind::kFile;
    }
    return EntryKind::kNotRegular;
}

// The entries of one folder that are inputs or, with `recursive`, folders to list; in name
// order. Nothing, and `problem` set, when the folder cannot be listed.
bool is_name_of_kind(std::string_view name, InputKind kind) {
    return kind == InputKind::records ? is_records_file_name(name) : is_reg_file_name(name);
}

std::optional<std::vector<Entry>> list_folder(const std::string& source, InputKind kind,
                                              bool recursive, std::string& problem) {
    std::vector<Entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(path_from_utf8(source), error), end; !error && it != end;
         it.increment(error)) {
        bool valid_name = true;
        std::string name = utf8_name(it->path().filename(), valid_name);
        std::error_code ignored;
        // A link to a folder is not followed: a link back up would never end.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            if (recursive) {
                std::string path = join(source, name);
                entries.push_back({std::move(name), std::move(path), EntryKind::kFolder});
            }
            continue;
        }
        if (!is_name_of_kind(name, kind)) {
            continue;
        }
        EntryKind kind = EntryKind::kFile;
        // A regular file, nearly every entry, is told by the type the listing gave: no call to
        // the system for each of a fleet's thousands of files. Links and the rest are looked up.
        std::error_code status_error;
        fs::file_type type = fs::file_type::regular;
        if (!it->is_regular_file(status_error) && !status_error) {
            type = it->status(status_error).type();
        }
        if (!valid_name) {
            kind = EntryKind::kBadName;
        } else if (!status_error && type == fs::file_type::directory) {
            continue;
        } else if (!status_error && type != fs::file_type::regular &&
                   type != fs::file_type::not_found) {
            kind = EntryKind::kNotRegular;
        }
        std::string path = join(source, name);
        entries.push_back({std::move(name), std::move(path), kind});
    }
    if (error) {
        problem = folder_problem(error);
        return std::nullopt;
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

// One named folder, depth first with an explicit stack, so that a deep tree cannot exhaust
// the call stack; only the listings on the current path are held.
void expand_folder(const std::string& folder, InputKind kind, bool recursive,
                   const std::function<void(const InputFile&)>& visit) {
    std::size_t visited = 0;
    const auto emit = [&](InputFile input) {
        ++visited;
        input.kind = kind;
        visit(input);
    };
    struct Listing {
        std::vector<Entry> entries;
        std::size_t next = 0;
    };
    std::vector<Listing> stack;
    std::string problem;
    if (auto entries = list_folder(folder, kind, recursive, problem)) {
        stack.push_back({std::move(*entries)});
    } else {
        emit({folder, error_line(folder, problem)});
        return;
    }
    while (!stack.empty()) {
        Listing& top = stack.back();
        if (top.next == top.entries.size()) {
            stack.pop_back();
            continue;
        }
        Entry& entry = top.entries[top.next++];
        switch (entry.kind) {
            case EntryKind::kFile:
                emit({std::move(entry.source), {}});
                break;
            case EntryKind::kNotRegular:
                emit({entry.source,
                      error_line(entry.source, "cannot open the file: not a regular file")});
                break;
            case EntryKind::kBadName:
                emit(
                    {entry.source, error_line(entry.source, "the file name is not valid Unicode")});
                break;
            case EntryKind::kFolder:
                if (auto entries = list_folder(entry.source, kind, recursive, problem)) {
                    // `top` and `entry` may move with the stack: nothing of them is used after.
                    stack.push_back({std::move(*entries)});
                } else {
                    emit({entry.source, error_line(entry.source, problem)});
                }
                break;
        }
    }
    if (visited == 0) {
        visit({folder,
               error_line(folder, kind == InputKind::records
                                      ? "the folder holds no .ndjson or .json file"
                                      : "the folder holds no .reg file"),
               kind});
    }
}

}  // namespace

namespace {

bool ends_in(std::string_view name, std::string_view extension) {
    return name.size() >= extension.size() &&
           equals_ignoring_ascii_case(name.substr(name.size() - extension.size()), extension);
}

}  // namespace

bool is_reg_file_name(std::string_view name) {
    return ends_in(name, ".reg");
}

bool is_records_file_name(std::string_view name) {
    return ends_in(name, ".ndjson") || ends_in(name, ".json");
}

bool names_a_folder(const std::string& path) {
    return kind_of_named_path(path_from_utf8(path)) == EntryKind::kFolder;
}

void expand_inputs(const std::vector<InputPath>& given, bool recursive,
                   const std::function<void(const InputFile&)>& visit) {
    for (const auto& [kind, path] : given) {
        switch (kind_of_named_path(path_from_utf8(path))) {
            case EntryKind::kFolder:
                expand_folder(path, kind, recursive, visit);
                break;
            case EntryKind::kNotRegular:
                visit({path, error_line(path, "cannot open the file: not a regular file"), kind});
                break;
            case EntryKind::kFile:
            case EntryKind::kBadName:
                visit({path, {}, kind});
                break;
        }
    }
}

}  // namespace hmr
