#include "report/html_tone.h"

namespace hmr {

const char* tone_class(Tone tone) {
    switch (tone) {
        case Tone::good:
            return "tone-good";
        case Tone::go:
            return "tone-go";
        case Tone::warn:
            return "tone-warn";
        case Tone::bad:
            return "tone-bad";
        case Tone::none:
            break;
    }
    return "tone-none";
}

const char* tone_colour(Tone tone) {
    switch (tone) {
        case Tone::good:
            return "#1a7f37";
        case Tone::go:
            return "#0b5cad";
        case Tone::warn:
            return "#9a6700";
        case Tone::bad:
            return "#c62828";
        case Tone::none:
            break;
    }
    return "#6e7781";
}

}  // namespace hmr
