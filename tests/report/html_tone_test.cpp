// The page's tones: the style sheet colours each tone's class as the charts draw that tone, so a
// pill and its chart's bar never disagree. Muted text is the one exception: its grey is darker
// than the chart's, to be read on white.
#include <gtest/gtest.h>

#include <string>

#include "report/html_page_style.h"
#include "report/html_tone.h"

namespace hmr {
namespace {

TEST(HtmlTone, TheStyleSheetColoursEachToneAsTheChartsDo) {
    for (const Tone tone : {Tone::good, Tone::go, Tone::warn, Tone::bad}) {
        const std::string rule =
            "." + std::string(tone_class(tone)) + " { color: " + tone_colour(tone) + "; }";
        EXPECT_NE(kPageStyle.find(rule), std::string_view::npos) << rule;
    }
    EXPECT_NE(kPageStyle.find(".tone-none { color: #57606a; }"), std::string_view::npos);
    EXPECT_STREQ(tone_colour(Tone::none), "#6e7781");
}

}  // namespace
}  // namespace hmr
