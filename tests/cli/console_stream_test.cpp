// The console program's standard output: a record is passed on whole when it is flushed, and
// output written in one piece at the end is passed on in parts as it comes, never cut inside a
// character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "cli/console_stream.h"

namespace hmr {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, read);
    }
    std::fseek(file, 0, SEEK_END);
    return text;
}

TEST(ConsoleStream, ARecordWaitsForItsFlush) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    ASSERT_NE(file, nullptr);
    ConsoleStreamBuf buffer(file.get());
    std::ostream out(&buffer);
    out << "one record\n";
    EXPECT_EQ(contents(file.get()), "");
    out << std::flush;
    EXPECT_EQ(contents(file.get()), "one record\n");
}

// A page of 300 KiB of three-byte characters, written without a flush: most of it has reached the
// file before the end, each part ending on a whole character, and all of it after the flush.
TEST(ConsoleStream, LongOutputIsPassedOnInWholeCharactersBeforeItsFlush) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    ASSERT_NE(file, nullptr);
    ConsoleStreamBuf buffer(file.get());
    std::ostream out(&buffer);
    std::string page;
    for (int i = 0; i < 100 * 1024; ++i) {
        page += "\xe2\x80\x94";  // "—"
    }
    // In pieces that end inside a character, as a writer's rows would.
    for (std::size_t at = 0; at < page.size(); at += 1000) {
        out.write(page.data() + at,
                  static_cast<std::streamsize>(std::min<std::size_t>(1000, page.size() - at)));
        const std::string so_far = contents(file.get());
        ASSERT_EQ(so_far.size() % 3, 0u) << "cut inside a character after " << so_far.size();
        ASSERT_GE(so_far.size() + ConsoleStreamBuf::kHandOnBytes + 1000, at + 1000)
            << "held more than a part";
    }
    EXPECT_GE(contents(file.get()).size(), page.size() - ConsoleStreamBuf::kHandOnBytes - 1000);
    out << std::flush;
    EXPECT_EQ(contents(file.get()), page);
    EXPECT_EQ(buffer.error(), 0);
}

}  // namespace
}  // namespace hmr
