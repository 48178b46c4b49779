// The footer's rich-text contact line. The address is a build setting, so it is escaped here:
// percent-encoded inside the mailto: URL and HTML-escaped inside the attribute.
#pragma once

#include <QString>

namespace hmr {

// "Contact <a href="mailto:...">Ternwick</a>" with the accent-coloured, ununderlined link style.
QString contact_line_html(const QString& email);

}  // namespace hmr
