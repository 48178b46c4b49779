// How a value of the fleet's page reads at a glance: each tone is a class of the page's style
// sheet (html_page.css) and the colour the charts draw it in, named here once for every part of
// the page.
#pragma once

namespace hmr {

enum class Tone { good, go, warn, bad, none };

// The style sheet's class: "tone-good", "tone-go", "tone-warn", "tone-bad", "tone-none".
const char* tone_class(Tone tone);

// The chart's colour of the same tone.
const char* tone_colour(Tone tone);

}  // namespace hmr
