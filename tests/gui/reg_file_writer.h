// .reg files written by the GUI tests: REGEDIT4 text holding only the CurrentVersion values that
// detection reads, so that each test states the machine it is about.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace hmr {

struct RegMachine {
    const char* product_name;
    const char* edition_id;
    const char* display_version;
    const char* build;
    const char* ubr_hex;  // dword digits
};

inline constexpr RegMachine kWindows10Pro22H2{"Windows 10 Pro", "Professional", "22H2", "19045",
                                              "000010dd"};
inline constexpr RegMachine kWindows11Pro24H2{"Windows 10 Pro", "Professional", "24H2", "26100",
                                              "00000a3d"};

inline QByteArray reg_text(const RegMachine& m) {
    return QByteArray(
               "REGEDIT4\r\n\r\n"
               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\r\n") +
           "\"ProductName\"=\"" + m.product_name + "\"\r\n" + "\"EditionID\"=\"" + m.edition_id +
           "\"\r\n" + "\"DisplayVersion\"=\"" + m.display_version + "\"\r\n" +
           "\"CurrentBuildNumber\"=\"" + m.build + "\"\r\n" + "\"UBR\"=dword:" + m.ubr_hex +
           "\r\n" + "\"CurrentVersion\"=\"6.3\"\r\n";
}

// Replaces the file's content; false when it cannot be written.
inline bool write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

}  // namespace hmr
