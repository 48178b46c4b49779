#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QFontMetrics>
#include <QPalette>
#include <QRect>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/own_hardware_checks.h"
#include "core/secure_boot_certificates.h"
#include "example_pcs.h"
#include "gui/main_window.h"
#include "gui/stylesheet.h"
#include "gui/widgets/key_value_row.h"
#include "gui/widgets/link_line.h"
#include "main_window_probe.h"
#include "support/fake_system_queries.h"

#include "qt_printers.h"
namespace hmr {
namespace {

using testing::FakeSystemQueries;
using Setup = std::function<void(FakeSystemQueries&)>;

class MainWindowTest : public ::testing::Test {
protected:
    std::unique_ptr<MainWindow> make_window() { return std::make_unique<MainWindow>(system); }

    FakeSystemQueries system = testing::windows10_pro_22h2();
};

void windows11(FakeSystemQueries& s, const char* version, const char* build) {
    s.values["DisplayVersion"] = version;
    s.values["CurrentBuildNumber"] = build;
}

struct PillCase {
    const char* name;
    Setup setup;
    const char* headline;
    const char* sheet;
};

void PrintTo(const PillCase& c, std::ostream* out) {
    *out << c.name;
}

class StatusPill : public MainWindowTest, public ::testing::WithParamInterface<PillCase> {};

TEST_P(StatusPill, ShowsTheHeadlineTintedByStatus) {
    GetParam().setup(system);
    const auto window = make_window();
    const MainWindowProbe probe(*window);
    EXPECT_EQ(probe.pill()->text(), q(GetParam().headline));
    EXPECT_EQ(probe.pill()->styleSheet(), q(GetParam().sheet));
    EXPECT_EQ(spoken(probe.pill()), q("Upgrade status: ") + q(GetParam().headline));
    EXPECT_EQ(window->status_text(), q(GetParam().headline));
}

// One row per headline that the upgrade policy can give.
const PillCase kPillCases[] = {
    {"eligible", [](FakeSystemQueries&) {}, "Upgrade available",
     "background: rgba(43, 92, 230, 0.12);color: #2B5CE6;"
     "border: 1px solid rgba(43, 92, 230, 0.35);"},
    {"up_to_date", [](FakeSystemQueries& s) { windows11(s, "24H2", "26100"); }, "You're up to date",
     "background: rgba(22, 128, 60, 0.12);color: #16803C;"
     "border: 1px solid rgba(22, 128, 60, 0.35);"},
    {"special_path",
     [](FakeSystemQueries& s) {
         s.values["EditionID"] = "IoTEnterprise";
         s.values["CurrentBuildNumber"] = "19044";
     },
     "IoT migration path required",
     "background: rgba(199, 121, 10, 0.12);color: #C7790A;"
     "border: 1px solid rgba(199, 121, 10, 0.35);"},
    {"ltsc",
     [](FakeSystemQueries& s) {
         s.values["EditionID"] = "EnterpriseS";
         s.values["CurrentBuildNumber"] = "19044";
     },
     "LTSC-to-LTSC upgrade path",
     "background: rgba(43, 92, 230, 0.12);color: #2B5CE6;"
     "border: 1px solid rgba(43, 92, 230, 0.35);"},
    {"not_supported", [](FakeSystemQueries& s) { s.values["CurrentBuildNumber"] = "9600"; },
     "Not covered by this policy",
     "background: rgba(211, 58, 58, 0.12);color: #D33A3A;"
     "border: 1px solid rgba(211, 58, 58, 0.35);"},
    {"edition_review", [](FakeSystemQueries& s) { s.values["EditionID"] = "ServerStandard"; },
     "Edition needs review",
     "background: rgba(211, 58, 58, 0.12);color: #D33A3A;"
     "border: 1px solid rgba(211, 58, 58, 0.35);"},
};

INSTANTIATE_TEST_SUITE_P(EachStatus, StatusPill, ::testing::ValuesIn(kPillCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PillAtWindowWidth : public MainWindowTest,
                          public ::testing::WithParamInterface<std::tuple<PillCase, int>> {};

TEST_P(PillAtWindowWidth, HugsItsHeadlineOnOneLine) {
    const auto& [pill_case, width] = GetParam();
    pill_case.setup(system);
    const auto window = make_window();
    window->resize(width, 640);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_EQ(window->width(), width);
    const QLabel* pill = MainWindowProbe(*window).pill();
    ASSERT_EQ(pill->text(), q(pill_case.headline));

    // The font is the style sheet's, set on the pill when it was polished.
    const QFontMetrics metrics = pill->fontMetrics();
    const int one_line = metrics.horizontalAdvance(pill->text());
    const QRect text_area = pill->contentsRect();
    EXPECT_GE(text_area.width(), one_line);
    EXPECT_LT(text_area.height(), 2 * metrics.lineSpacing()) << text_area.height();
    // Hugs its text rather than filling the card.
    EXPECT_LE(text_area.width(), one_line + 2);
    EXPECT_EQ(pill->geometry().left(), pill->parentWidget()->contentsRect().left() + 24);
}

INSTANTIATE_TEST_SUITE_P(EachHeadline, PillAtWindowWidth,
                         ::testing::Combine(::testing::ValuesIn(kPillCases),
                                            ::testing::Values(680, 760)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_at_" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST_F(MainWindowTest, EmptyFieldsShowPlaceholders) {
    // Nothing readable at all: no registry key, no OS release, no architecture.
    system.windows = false;
    system.key_present = false;
    system.release = "";
    system.architecture = "";
    const auto window = make_window();
    const MainWindowProbe probe(*window);
    EXPECT_EQ(probe.row(RowId::operating_system), q("Windows Unknown"));
    EXPECT_EQ(probe.row(RowId::edition), q("Unknown"));
    EXPECT_EQ(probe.row(RowId::version), q("(not available)"));
    EXPECT_EQ(probe.row(RowId::os_build), q("0"));
    EXPECT_EQ(probe.row(RowId::architecture), q("Unknown"));
    for (const ShownRow& row : kDetailRows) {
        EXPECT_EQ(probe.row(row.id), q("\u2014")) << row.label;
    }
}

struct HiddenCase {
    const char* name;
    Setup setup;
};

void PrintTo(const HiddenCase& c, std::ostream* out) {
    *out << c.name;
}

class VerdictWithoutNotesOrOptions : public MainWindowTest,
                                     public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(VerdictWithoutNotesOrOptions, HidesTheirBoxes) {
    GetParam().setup(system);
    const auto window = make_window();
    const MainWindowProbe probe(*window);
    EXPECT_TRUE(probe.notes_box()->isHidden());
    EXPECT_TRUE(probe.notes().isEmpty());
    EXPECT_TRUE(probe.edition_card()->isHidden());
    EXPECT_TRUE(probe.chips().isEmpty());
    EXPECT_EQ(probe.row(RowId::target_version), q("\u2014"));
    EXPECT_EQ(probe.row(RowId::data_and_apps), q("\u2014"));
}

INSTANTIATE_TEST_SUITE_P(NoNotesNoOptions, VerdictWithoutNotesOrOptions,
                         ::testing::Values(HiddenCase{"not_windows_10_or_11",
                                                      [](FakeSystemQueries& s) {
                                                          s.values["CurrentBuildNumber"] = "9600";
                                                      }},
                                           HiddenCase{"edition_not_in_matrix",
                                                      [](FakeSystemQueries& s) {
                                                          s.values["EditionID"] =
                                                              "ServerDatacenter";
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ArchitectureCase {
    const char* machine;
    const char* shown;
};

void PrintTo(const ArchitectureCase& c, std::ostream* out) {
    *out << '"' << c.machine << "\" shows \"" << c.shown << '"';
}

class ArchitectureRow : public MainWindowTest,
                        public ::testing::WithParamInterface<ArchitectureCase> {};

TEST_P(ArchitectureRow, MarksOnlyX64Names) {
    system.architecture = GetParam().machine;
    const auto window = make_window();
    const MainWindowProbe probe(*window);
    EXPECT_EQ(probe.row(RowId::architecture), q(GetParam().shown));
    EXPECT_EQ(spoken(probe.row_label(RowId::architecture)),
              q("Architecture: ") + q(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Names, ArchitectureRow,
                         ::testing::Values(ArchitectureCase{"AMD64", "AMD64 (x64)"},
                                           ArchitectureCase{"x86_64", "x86_64 (x64)"},
                                           ArchitectureCase{"em64t", "em64t (x64)"},
                                           ArchitectureCase{"ARM64", "ARM64"},
                                           ArchitectureCase{"IA64", "IA64"},
                                           ArchitectureCase{"x86", "x86"},
                                           ArchitectureCase{"", "Unknown"}),
                         [](const auto& info) {
                             const std::string machine = info.param.machine;
                             return machine.empty() ? std::string("empty") : machine;
                         });

TEST_F(MainWindowTest, DetectAgainTwiceLeavesOneSetOfBulletsAndChips) {
    const auto window = make_window();
    const MainWindowProbe probe(*window);
    probe.detect_button()->click();
    probe.detect_button()->click();
    process_deferred_deletes();

    EXPECT_EQ(probe.notes_box()->findChildren<QLabel*>(q("noteText")).size(), 2);
    EXPECT_EQ(window->findChildren<QLabel*>(q("bullet")).size(), 2);
    EXPECT_EQ(window->findChildren<QLabel*>(q("chip")).size(), 3);
    EXPECT_EQ(probe.chips(), QStringList({q("Pro Education*"), q("Education*"), q("Enterprise*")}));
    // Three chips and the stretch that packs them to the left.
    EXPECT_EQ(probe.chips_layout()->count(), 4);
}

TEST_F(MainWindowTest, DetectAgainShowsAChangedSystem) {
    const auto window = make_window();
    const MainWindowProbe probe(*window);
    ASSERT_EQ(probe.pill()->text(), q("Upgrade available"));
    const QString old_intro = probe.intro()->text();

    system.values["EditionID"] = "IoTEnterprise";
    probe.detect_button()->click();
    process_deferred_deletes();
    EXPECT_EQ(probe.row(RowId::edition), q("IoT Enterprise"));
    EXPECT_EQ(probe.pill()->text(), q("IoT migration path required"));
    EXPECT_EQ(probe.notes(),
              QStringList({q("Do not apply the standard Windows 11 client upgrade."),
                           q("Confirm the target IoT version and licensing with your provider.")}));
    EXPECT_TRUE(probe.edition_card()->isHidden());
    EXPECT_TRUE(window->findChildren<QLabel*>(q("chip")).isEmpty());
    // A hidden card keeps the texts of the last refresh that showed it.
    EXPECT_EQ(probe.intro()->text(), old_intro);

    system.values["CurrentBuildNumber"] = "9600";
    probe.detect_button()->click();
    process_deferred_deletes();
    EXPECT_TRUE(probe.notes_box()->isHidden());
    EXPECT_TRUE(probe.notes_box()->findChildren<QLabel*>(q("noteText")).isEmpty());
}

struct OptionsCase {
    const char* edition_id;
    Setup setup;
    const char* count;
    const char* intro;
    QStringList chips;
};

void PrintTo(const OptionsCase& c, std::ostream* out) {
    *out << c.edition_id;
}

class EditionCard : public MainWindowTest, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(EditionCard, ListsTheDocumentedTransitions) {
    system.values["EditionID"] = GetParam().edition_id;
    GetParam().setup(system);
    const auto window = make_window();
    const MainWindowProbe probe(*window);
    ASSERT_FALSE(probe.edition_card()->isHidden());
    EXPECT_EQ(probe.chip_count()->text(), q(GetParam().count));
    EXPECT_EQ(probe.intro()->text(), q(GetParam().intro));
    EXPECT_EQ(probe.chips(), GetParam().chips);
    EXPECT_TRUE(probe.edition_note()->text().startsWith(q("Items marked '*'")));
    const QList<QLabel*> chips = window->findChildren<QLabel*>(q("chip"));
    for (qsizetype i = 0; i < chips.size(); ++i) {
        // Read as shown, then which option it is: in the name, since Orca reads no description
        // of a text.
        EXPECT_EQ(spoken(chips[i]),
                  chips[i]->text() + q(", edition option %1 of %2").arg(i + 1).arg(chips.size()));
        EXPECT_FALSE(chips[i]->wordWrap());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, EditionCard,
    ::testing::Values(
        OptionsCase{"Core",
                    [](FakeSystemQueries&) {},
                    "1 option",
                    "From Windows 10 Home, the Edition Matrix documents these edition transitions:",
                    {q("Pro (edition upgrade)")}},
        OptionsCase{"Enterprise",
                    [](FakeSystemQueries&) {},
                    "2 options",
                    "From Windows 10 Enterprise, the Edition Matrix documents these edition "
                    "transitions:",
                    {q("Pro*"), q("Education*")}},
        OptionsCase{"Professional",
                    [](FakeSystemQueries& s) { windows11(s, "23H2", "22631"); },
                    "3 options",
                    "From Windows 11 Pro, the Edition Matrix documents these edition transitions:",
                    {q("Pro Education*"), q("Education*"), q("Enterprise*")}}),
    [](const auto& info) { return std::string(info.param.edition_id); });

TEST_F(MainWindowTest, MarkupFromTheRegistryShowsAsTyped) {
    system.values["CurrentBuildNumber"] = "9600";
    system.values["ProductName"] = "<b>Bold</b> &amp; <a href='x'>link</a>";
    auto window = make_window();
    EXPECT_EQ(MainWindowProbe(*window).row(RowId::operating_system),
              q("<b>Bold</b> &amp; <a href='x'>link</a>"));

    system.values["CurrentBuildNumber"] = "19045";
    system.values["EditionID"] = "<i>Custom</i>";
    window = make_window();
    EXPECT_NE(MainWindowProbe(*window).summary()->text().indexOf(q("'<i>Custom</i>' edition")), -1);

    // Only the footer's contact line is rich text; every other label shows text as typed.
    system = testing::windows10_pro_22h2();
    window = make_window();
    int rich = 0;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->textFormat() == Qt::PlainText || !label->pixmap().isNull()) {
            continue;
        }
        ++rich;
        EXPECT_EQ(label->objectName(), q("footerLine")) << label->text().toStdString();
        EXPECT_TRUE(label->text().startsWith(q("Contact "))) << label->text().toStdString();
    }
    EXPECT_EQ(rich, 1);
}

TEST_F(MainWindowTest, F5RefreshesAndCtrlShiftCCopiesWhatTheWindowShows) {
    const auto window = make_window();
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    system.values["CurrentBuildNumber"] = "26100";
    system.values["DisplayVersion"] = "24H2";
    QTest::keyClick(window.get(), Qt::Key_F5);
    EXPECT_EQ(window->status_text(), q("You're up to date"));

    system = testing::windows10_pro_22h2();
    QTest::keyClick(window.get(), Qt::Key_F5);
    process_deferred_deletes();
    QApplication::clipboard()->clear();
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              q("Current System\n"
                "  Operating system: Windows 10 Pro\n"
                "  Edition: Pro\n"
                "  Version: 22H2\n"
                "  OS build: 19045.4317\n"
                "  Architecture: AMD64 (x64)\n"
                "\n"
                "Upgrade Assessment\n"
                "  Upgrade available\n"
                "  Windows 10 22H2 Pro can be upgraded in place to a current Windows 11 release.\n"
                "  Target version: Windows 11 24H2 / 25H2 / 26H1\n"
                "  Target edition: Pro\n"
                "  Upgrade type: In-place upgrade, same edition\n"
                "  Data & apps: Preserved\n"
                "  Secure Boot certificates: Unknown. Not known: the registry holds no Secure "
                "Boot state (UEFISecureBootEnabled in the SecureBoot\\State key under "
                "HKLM\\SYSTEM\\CurrentControlSet\\Control); an export needs the SecureBoot "
                "key\n"
                "  Windows 10 ESU: Unknown. Not known: the PC's licences were not read; "
                "run the program on the PC itself\n"
                "  \u2022 Recommended regular upgrade path for enterprise users.\n"
                "  \u2022 Windows 10 22H2 will reach end of support on October 14, 2025.\n"
                "\n"
                "Edition Upgrade Options (3 options)\n"
                "  From Windows 10 Pro, the Edition Matrix documents these edition transitions:\n"
                "  \u2022 Pro Education*\n"
                "  \u2022 Education*\n"
                "  \u2022 Enterprise*\n"
                "  Items marked '*' may involve an edition change and require a licensing / "
                "upgrade-path confirmation. Edition upgrades that keep the same version (for "
                "example Windows 11 Home \u2192 Windows 11 Pro) are available separately via the "
                "Microsoft Store.\n"
                "\n"
                "Hardware Readiness\n"
                "  Hardware verdict: Not fully checked\n"
                "  Windows' verdict: No Windows 11 compatibility appraisal found\n"
                "  The hardware is checked only when this program runs on Windows.\n"
                "  Whether the processor model is supported is not known: neither Windows' own "
                "compatibility appraisal nor the processor's identity was found.\n"));
}

TEST_F(MainWindowTest, SummaryLeavesOutHiddenBoxes) {
    system.values["CurrentBuildNumber"] = "9600";
    const auto window = make_window();
    const QString text = window->copy_text();
    EXPECT_TRUE(text.contains(q("  Data & apps: \u2014\n  Secure Boot certificates: ")))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(q("Windows 10 ESU: Not applicable. Nothing: ESU is for "
                        "Windows 10\n\nHardware Readiness\n")))
        << text.toStdString();
    EXPECT_EQ(text.indexOf(q("Edition Upgrade Options")), -1);
}

// Both facts in the first view, under the verdict's rows, and read as rows are.
TEST_F(MainWindowTest, ShowsSecureBootCertificatesAndEsuAsRows) {
    system.keys[kSecureBootStateKey]["UEFISecureBootEnabled"] = "1";
    system.keys[kSecureBootServicingKey]["UEFICA2023Status"] = "InProgress";
    system.keys[kSecureBootKey]["AvailableUpdates"] = "16388";
    const auto window = make_window();
    window->show();
    const MainWindowProbe probe(*window);
    EXPECT_EQ(spoken(probe.certificates_label()),
              q("Secure Boot certificates: Needs a firmware update. A firmware update from the "
                "PC's maker, likely: every step but the new KEK is done (AvailableUpdates "
                "0x4004), and the KEK needs a key signed by the maker, which Windows retries "
                "until one is available"));
    // The window's hardware is not asked here: no licence is read, so ESU is not known.
    EXPECT_TRUE(spoken(probe.esu_label())
                    .startsWith(q("Windows 10 ESU: Unknown. Not known: the PC's licences "
                                  "were not read")));
    const QWidget* scroll = window->findChild<QScrollArea*>()->viewport();
    const QPoint top = probe.esu_label()->mapTo(scroll, QPoint(0, 0));
    EXPECT_LT(top.y(), 2 * window->height()) << "the rows are far below the first view";
}

// The program's own sentences wrap between words at the window's narrowest: no word of them is
// wider than its column, where it would be cut at the card's edge.
TEST_F(MainWindowTest, ProtectionSentencesWrapWithinTheirColumnAtMinimumSize) {
    const std::vector<std::pair<const char*, hmr::Setup>> states = {
        {"no Secure Boot state", [](FakeSystemQueries&) {}},
        {"no status",
         [](FakeSystemQueries& s) { s.keys[kSecureBootStateKey]["UEFISecureBootEnabled"] = "1"; }},
        {"an undocumented status",
         [](FakeSystemQueries& s) {
             s.keys[kSecureBootStateKey]["UEFISecureBootEnabled"] = "1";
             s.keys[kSecureBootServicingKey]["UEFICA2023Status"] = "Pending";
         }},
        {"waiting for the maker's key",
         [](FakeSystemQueries& s) {
             s.keys[kSecureBootStateKey]["UEFISecureBootEnabled"] = "1";
             s.keys[kSecureBootServicingKey]["UEFICA2023Status"] = "InProgress";
             s.keys[kSecureBootKey]["AvailableUpdates"] = "16388";
         }},
    };
    for (const auto& [name, setup] : states) {
        SCOPED_TRACE(name);
        system = testing::windows10_pro_22h2();
        setup(system);
        const auto window = make_window();
        window->resize(680, 560);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const MainWindowProbe probe(*window);
        for (const QLabel* label : {probe.certificates_label(), probe.esu_label()}) {
            const int column = label->contentsRect().width();
            for (const QString& word : label->text().split(QLatin1Char(' '))) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(word), column)
                    << word.toStdString();
            }
        }
    }
}

// "Secure Boot certificates" is the widest key of its box: the ESU value starts where its does.
TEST_F(MainWindowTest, ProtectionValuesStartInOneColumn) {
    const auto window = make_window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const MainWindowProbe probe(*window);
    EXPECT_EQ(probe.certificates_label()->mapTo(window.get(), QPoint(0, 0)).x(),
              probe.esu_label()->mapTo(window.get(), QPoint(0, 0)).x());
}

TEST_F(MainWindowTest, ValueLabelsAndButtonServeKeyboardAndScreenReaderUsers) {
    const auto window = make_window();
    const MainWindowProbe probe(*window);
    EXPECT_EQ(spoken(probe.row_label(RowId::operating_system)),
              q("Operating system: Windows 10 Pro"));
    EXPECT_EQ(spoken(probe.row_label(RowId::os_build)), q("OS build: 19045.4317"));
    EXPECT_TRUE(probe.detect_button()->focusPolicy() & Qt::TabFocus);

    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    bool reached = false;
    for (int press = 0; press < 8 && !reached; ++press) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                        Qt::Key_Tab);
        reached = QApplication::focusWidget() == probe.detect_button();
    }
    EXPECT_TRUE(reached);
}

struct VerdictLineCase {
    const char* name;
    ExampleHardware hardware;
    const char* line;
    const char* color;
};

void PrintTo(const VerdictLineCase& c, std::ostream* out) {
    *out << c.name;
}

class HardwareVerdictLine : public ::testing::TestWithParam<VerdictLineCase> {};

TEST_P(HardwareVerdictLine, RepeatsTheHardwarePillUnderTheStatusPillAndLeadsToTheCard) {
    const ExamplePc pc = example_pc(GetParam().hardware);
    MainWindow window(pc.system, pc.hardware);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const MainWindowProbe probe(window);
    LinkLine* line = probe.hardware_line();
    const QLabel* hardware_pill = probe.hardware_card().headline_pill();
    EXPECT_EQ(line->text(), q(GetParam().line));
    EXPECT_TRUE(line->text().startsWith(q("Hardware: ") + hardware_pill->text()));
    // In the hardware pill's colour, right under the status pill, above the fold.
    EXPECT_EQ(line->palette().color(QPalette::WindowText), QColor(q(GetParam().color)));
    EXPECT_EQ(hardware_pill->palette().color(QPalette::WindowText), QColor(q(GetParam().color)));
    const QWidget* card = probe.assessment_card();
    const QRect pill(probe.pill()->mapTo(card, QPoint(0, 0)), probe.pill()->size());
    const QRect shown(line->mapTo(card, QPoint(0, 0)), line->size());
    EXPECT_EQ(shown.left(), pill.left());
    EXPECT_GT(shown.top(), pill.bottom());
    EXPECT_LT(shown.top(), pill.bottom() + 20);
    QScrollArea* scroll = probe.scroll_area();
    const QRect in_view(line->mapTo(scroll->viewport(), QPoint(0, 0)), line->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(in_view));

    // A click and the keyboard both bring the hardware card to the top of the view.
    QScrollBar* bar = scroll->verticalScrollBar();
    const auto card_top = [&] {
        return probe.hardware_card().card()->mapTo(scroll->viewport(), QPoint(0, 0)).y();
    };
    ASSERT_GT(card_top(), scroll->viewport()->height());
    QTest::mouseClick(line, Qt::LeftButton);
    EXPECT_GT(bar->value(), 0);
    if (bar->value() < bar->maximum()) {
        EXPECT_EQ(card_top(), 24);  // where the body's margin puts a first card
    }
    EXPECT_LT(card_top(), scroll->viewport()->height() / 2);
    bar->setValue(0);
    line->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_LT(card_top(), scroll->viewport()->height() / 2);
}

const VerdictLineCase kVerdictLineCases[] = {
    {"ready", ExampleHardware::ready, "Hardware: Ready for Windows 11", "#16803C"},
    {"blocked", ExampleHardware::blocked,
     "Hardware: Blocked: TPM, Processor \u2014 see Hardware Readiness", "#D33A3A"},
    {"unknown", ExampleHardware::unknown, "Hardware: Not fully checked", "#C7790A"},
};

INSTANTIATE_TEST_SUITE_P(ExamplePcs, HardwareVerdictLine, ::testing::ValuesIn(kVerdictLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, BodyScrollsBetweenFixedHeaderAndFooterAtMinimumSize) {
    const auto window = make_window();
    window->resize(680, 560);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->size(), QSize(680, 560));
    const MainWindowProbe probe(*window);
    auto* scroll = window->findChild<QScrollArea*>(q("scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height());
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(probe.header()->geometry().top(), 0);
    EXPECT_EQ(probe.footer()->geometry().bottom(), window->height() - 1);

    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_EQ(probe.header()->geometry().top(), 0);
    EXPECT_EQ(probe.footer()->geometry().bottom(), window->height() - 1);
}

TEST_F(MainWindowTest, AWrappedPillSqueezesNothingBelowIt) {
    system.values["CurrentBuildNumber"] = "9600";  // "Not covered by this policy"
    const auto window = make_window();
    const MainWindowProbe probe(*window);
    QLabel* pill = probe.pill();
    // A font so large that the headline is wider than the card at the window's minimum width.
    pill->setStyleSheet(pill->styleSheet() + q("font-size: 44px;"));
    window->resize(680, 560);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QWidget* card = pill->parentWidget();
    ASSERT_GT(pill->fontMetrics().horizontalAdvance(pill->text()), card->width());
    // Wraps inside the card, and the layout gives it the height of all its lines.
    ASSERT_GE(pill->contentsRect().height(), 2 * pill->fontMetrics().height()) << pill->height();
    EXPECT_GE(pill->height(), pill->heightForWidth(pill->width()));
    EXPECT_LE(pill->geometry().right(), card->contentsRect().right() - 24);
    for (const auto* row : window->findChildren<KeyValueRow*>()) {
        EXPECT_GE(row->height(), row->heightForWidth(row->width())) << row->value().toStdString();
    }
}

TEST_F(MainWindowTest, EveryStyleSheetRuleSelectsAWidgetOfTheWindow) {
    const auto window = make_window();
    static const QRegularExpression selector(q("^(\\w+)#(\\w+)(:\\w+)? \\{$"),
                                             QRegularExpression::MultilineOption);
    QStringList selectors;
    auto it = selector.globalMatch(STYLESHEET);
    while (it.hasNext()) {
        const auto match = it.next();
        selectors << match.captured(0).chopped(2);
        const QString class_name = match.captured(1);
        const QString object_name = match.captured(2);
        bool found = window->objectName() == object_name && window->inherits("QWidget");
        for (const QWidget* widget : window->findChildren<QWidget*>(object_name)) {
            found = found || widget->inherits(class_name.toLatin1().constData());
        }
        EXPECT_TRUE(found) << match.captured(0).toStdString();
    }
    EXPECT_EQ(STYLESHEET.count(QLatin1Char('{')), 24);
    EXPECT_EQ(selectors, QStringList({q("QWidget#root"),
                                      q("QScrollArea#scroll"),
                                      q("QWidget#body"),
                                      q("QFrame#header"),
                                      q("QLabel#title"),
                                      q("QLabel#subtitle"),
                                      q("QLabel#versionChip"),
                                      q("QFrame#card"),
                                      q("QLabel#sectionTitle"),
                                      q("QLabel#kvKey"),
                                      q("QLabel#kvValue"),
                                      q("QFrame#detailBox"),
                                      q("QLabel#statusPill"),
                                      q("QLabel#summary"),
                                      q("QLabel#protectionLine"),
                                      q("QLabel#noteText"),
                                      q("QLabel#bullet"),
                                      q("QLabel#altsTitle"),
                                      q("QLabel#chip"),
                                      q("QPushButton#ghostBtn"),
                                      q("QPushButton#ghostBtn:hover"),
                                      q("QPushButton#ghostBtn:pressed"),
                                      q("QFrame#footer"),
                                      q("QLabel#footerLine")}));
}

}  // namespace
}  // namespace hmr
