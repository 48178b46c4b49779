#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/version_detector.h"
#include "regfile/file_bytes.h"
#include "regfile/reg_file_parser.h"
#include "regfile/reg_file_system.h"
#include "regfile_test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hmr {
namespace {

using testing::bytes_of;
using testing::kCurrentVersionLine;
using testing::kVersion5;
using testing::TempDir;
using testing::utf16le_file;

std::string export_text(std::string_view edition_id) {
    return std::string(kVersion5) + std::string(kCurrentVersionLine) + "\"EditionID\"=\"" +
           std::string(edition_id) +
           "\"\r\n\"CurrentBuildNumber\"=\"22631\"\r\n\"UBR\"=dword:00000f28\r\n"
           "\"CurrentVersion\"=\"6.3\"\r\n\r\n";
}

// The message of the RegFileError that loading `path` throws.
std::string load_error(const std::string& path) {
    try {
        load_reg_file(path);
    } catch (const RegFileError& error) {
        EXPECT_EQ(error.file(), path);
        return error.what();
    }
    ADD_FAILURE() << "loaded " << path;
    return {};
}

class LoadRegFile : public ::testing::Test {
protected:
    TempDir dir_;
};

TEST_F(LoadRegFile, ReadsAnExportWhoseNameIsNotAscii) {
    const std::string path = dir_.write("pc-42 M\xC3\xBCller \xE2\x80\x94 \xE6\x97\xA5.reg",
                                        utf16le_file(export_text("Core")));
    const InstallationInfo info = detect(load_reg_file(path));
    EXPECT_EQ(info.product_name, "Windows 11 Home");
    EXPECT_EQ(info.os_build, "22631.3880");
}

TEST_F(LoadRegFile, ReadsTheFileAgainEachTime) {
    const std::string path = dir_.write("pc.reg", utf16le_file(export_text("Core")));
    EXPECT_EQ(detect(load_reg_file(path)).edition, "Home");
    dir_.write("pc.reg", utf16le_file(export_text("Professional")));
    EXPECT_EQ(detect(load_reg_file(path)).edition, "Pro");
}

TEST_F(LoadRegFile, MissingFile) {
    const std::string path = TempDir::utf8(dir_.file("absent.reg"));
    EXPECT_EQ(load_error(path), path + ": cannot open the file: the file does not exist");
}

TEST_F(LoadRegFile, FolderInsteadOfAFileCannotBeRead) {
    const std::string path = TempDir::utf8(dir_.file("folder.reg"));
    std::filesystem::create_directory(dir_.file("folder.reg"));
    const std::string message = load_error(path);
    // Linux opens a folder and fails to read it; Windows fails to open it.
    EXPECT_TRUE(message.starts_with(path + ": cannot read the file: ") ||
                message.starts_with(path + ": cannot open the file: "))
        << message;
}

TEST_F(LoadRegFile, FileWithoutReadPermission) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits do not deny reading on Windows";
#else
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads files regardless of their permission bits";
    }
    const std::string path = dir_.write("locked.reg", utf16le_file(export_text("Core")));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_EQ(load_error(path), path + ": cannot open the file: Permission denied");
#endif
}

TEST_F(LoadRegFile, EmptyFile) {
    const std::string path = dir_.write("empty.reg", {});
    EXPECT_EQ(load_error(path), path + ": the file is empty");
}

TEST_F(LoadRegFile, ParseErrorsNameTheFileAndTheLine) {
    const std::string path = dir_.write(
        "broken.reg", utf16le_file(std::string(kVersion5) + std::string(kCurrentVersionLine) +
                                   "\"UBR\"=hex:01,02,\\\r\n"));
    EXPECT_EQ(load_error(path),
              path + ": line 4: the hex data continues with '\\' but the file ends here");
}

TEST_F(LoadRegFile, FileWithoutTheCurrentVersionKey) {
    const std::string path = dir_.write(
        "other.reg",
        utf16le_file(std::string(kVersion5) +
                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]"
                     "\r\n\"Arial (TrueType)\"=\"arial.ttf\"\r\n"));
    EXPECT_EQ(load_error(path),
              path +
                  ": the file does not hold the key "
                  "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion (export "
                  "it with: reg export \"HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\" "
                  "FILE)");
}

TEST_F(LoadRegFile, HugeFileIsRefusedWithoutReadingIt) {
    // Sparse: the file claims 200 MiB but takes no room, and is never read.
    const std::string path = dir_.write("huge.reg", bytes_of("REGEDIT4\r\n"));
    std::filesystem::resize_file(dir_.file("huge.reg"), std::uintmax_t{200} * 1024 * 1024);
    EXPECT_EQ(load_error(path),
              path + ": the file is larger than 64 MiB, the most this tool reads");
}

TEST_F(LoadRegFile, FileOfExactlyTheLimitIsRead) {
    const std::string path = dir_.write("limit.bin", bytes_of("0123456789"));
    EXPECT_EQ(read_file_bytes(path, 10).size(), 10u);
    try {
        read_file_bytes(path, 9);
        FAIL() << "read more than the limit";
    } catch (const RegFileError& error) {
        EXPECT_EQ(error.line(), 0u);
    }
}

TEST(ReadFileBytes, StopsAtTheLimitWhenTheSizeIsUnknown) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a device file of endless content";
#else
    // /dev/zero has no size on disk and never ends: only the bounded read can stop it.
    try {
        read_file_bytes("/dev/zero", std::size_t{1} << 20);
        FAIL() << "read an endless file";
    } catch (const RegFileError& error) {
        EXPECT_EQ(error.problem(), "the file is larger than 1 MiB, the most this tool reads");
    }
#endif
}

}  // namespace
}  // namespace hmr
