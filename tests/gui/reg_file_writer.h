// .reg files written by the GUI tests: the shared .reg text (support/reg_text.h) as Qt bytes,
// and writing them to a file.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "support/reg_text.h"

namespace hmr {

using testing::kWindows10Pro22H2;
using testing::kWindows11Pro24H2;
using testing::RegMachine;

inline QByteArray reg_file_bytes(const RegMachine& m) {
    return QByteArray::fromStdString(testing::reg_text(m));
}

// Replaces the file's content; false when it cannot be written.
inline bool write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

}  // namespace hmr
