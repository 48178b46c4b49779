#include "gui/contact_link.h"

#include <QByteArray>
#include <QUrl>

#include "gui/palette.h"

namespace hmr {

QString contact_line_html(const QString& email) {
    // "@" stays readable; everything that could end the URL or the attribute is encoded.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(email, "@"));
    const QString href = (QStringLiteral("mailto:") + encoded).toHtmlEscaped();
    const QString style = QStringLiteral("color:") + COLOR_ACCENT +
                          QStringLiteral("; text-decoration:none; font-weight:600;");
    return QStringLiteral("Contact <a href=\"") + href + QStringLiteral("\" style=\"") + style +
           QStringLiteral("\">Ternwick</a>");
}

}  // namespace hmr
