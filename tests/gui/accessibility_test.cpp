// The window as a screen reader and a keyboard-only user meet it, through Qt's accessibility
// interfaces (what AT-SPI and UI Automation are fed from): roles and names, the tree's order
// and what it leaves out, the first focus and the Tab stops, the focus ring, the keys, and the
// window's size on a small screen.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QColor>
#include <QDesktopServices>
#include <QFocusFrame>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "core/app_identity.h"
#include "core/windows_appraisal.h"
#include "example_pcs.h"
#include "gui/accessibility.h"
#include "gui/main_window.h"
#include "gui/widgets/app_logo.h"
#include "gui/widgets/contact_link.h"
#include "gui/widgets/palette.h"
#include "gui/widgets/status_mark.h"
#include "gui/window_fit.h"
#include "main_window_probe.h"
#include "support/fake_hardware_queries.h"
#include "support/fake_system_queries.h"

#include "qt_printers.h"
namespace hmr {
namespace {

using testing::FakeHardwareQueries;
using testing::FakeSystemQueries;

QAccessibleInterface* node(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// A PC whose card shows every kind of line: Windows' verdict with its reasons, failing own
// checks and a note that carries a mark.
struct BlockedPc {
    BlockedPc() {
        const std::string indicators = kUpgradeIndicatorsKey;
        system.keys[indicators + "\\GE24H2"] = {{"UpgEx", "Red"}, {"RedReason", "Tpm"}};
        system.keys[kMoSetupKey] = {{"AllowUpgradesWithUnsupportedTPMOrCPU", "1"}};
        hardware.tpm_fact = {TpmPresence::none, 0};
    }
    FakeSystemQueries system = testing::windows10_pro_22h2();
    FakeHardwareQueries hardware;
};

struct NodeCase {
    const char* name;
    std::function<QObject*(const MainWindowProbe&)> find;
    QAccessible::Role role;
    const char* spoken;
};

void PrintTo(const NodeCase& c, std::ostream* out) {
    *out << c.name;
}

QLabel* label_in(QWidget* parent, const char* object_name, int index = 0) {
    return parent->findChildren<QLabel*>(q(object_name)).value(index);
}

const NodeCase kNodeCases[] = {
    {"current_card", [](const MainWindowProbe& p) { return p.current_card(); }, kCardRole,
     "Current System"},
    {"assessment_card", [](const MainWindowProbe& p) { return p.assessment_card(); }, kCardRole,
     "Upgrade Assessment"},
    {"edition_card", [](const MainWindowProbe& p) { return p.edition_card(); }, kCardRole,
     "Edition Upgrade Options"},
    {"hardware_card", [](const MainWindowProbe& p) { return p.hardware_card().card(); }, kCardRole,
     "Hardware Readiness"},
    {"header", [](const MainWindowProbe& p) { return p.header(); }, kFrameRole, ""},
    {"footer", [](const MainWindowProbe& p) { return p.footer(); }, kFrameRole, ""},
    {"detail_box",
     [](const MainWindowProbe& p) {
         return p.assessment_card()->findChild<QFrame*>(q("detailBox"));
     },
     kFrameRole, ""},
    {"window_title", [](const MainWindowProbe& p) { return label_in(p.header(), "title"); },
     QAccessible::Heading, "Ternwick Harrowmere"},
    {"section_title",
     [](const MainWindowProbe& p) { return label_in(p.current_card(), "sectionTitle"); },
     QAccessible::Heading, "Current System"},
    // The first focus: named after the verdict. Still a scroll area, not a pane.
    {"body", [](const MainWindowProbe& p) { return p.scroll_area(); }, QAccessible::Client,
     "Upgrade status: Upgrade available. Hardware: Blocked: TPM"},
    {"hardware_line", [](const MainWindowProbe& p) { return p.hardware_line(); }, QAccessible::Link,
     "Hardware: Blocked: TPM \u2014 see Hardware Readiness"},
    {"detect_again", [](const MainWindowProbe& p) { return p.detect_button(); },
     QAccessible::Button, "Detect again"},
    {"contact_link", [](const MainWindowProbe& p) { return p.contact_link(); }, QAccessible::Link,
     "Contact Ternwick"},
    // Labels are frames too, and stay labels.
    {"status_pill", [](const MainWindowProbe& p) { return p.pill(); }, QAccessible::StaticText,
     "Upgrade status: Upgrade available"},
    {"row_value", [](const MainWindowProbe& p) { return p.row_label("Edition"); },
     QAccessible::StaticText, "Edition: Pro"},
    {"ownership_line", [](const MainWindowProbe& p) { return label_in(p.footer(), "footerLine"); },
     QAccessible::StaticText, "\u00A9 2026 Ternwick. All rights reserved."},
};

class AccessibleNode : public ::testing::TestWithParam<NodeCase> {};

TEST_P(AccessibleNode, HasItsRoleAndName) {
    const BlockedPc pc;
    MainWindow window(pc.system, pc.hardware);
    const MainWindowProbe probe(window);
    QObject* object = GetParam().find(probe);
    ASSERT_NE(object, nullptr);
    QAccessibleInterface* iface = node(object);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), GetParam().role);
    EXPECT_EQ(iface->text(QAccessible::Name), q(GetParam().spoken));
}

INSTANTIATE_TEST_SUITE_P(Window, AccessibleNode, ::testing::ValuesIn(kNodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

void collect(QAccessibleInterface* parent, std::vector<QAccessibleInterface*>& out) {
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        ASSERT_NE(child, nullptr);
        // Both directions agree, or a screen reader loses its way.
        EXPECT_EQ(child->parent(), parent) << child->text(QAccessible::Name).toStdString();
        EXPECT_EQ(parent->indexOfChild(child), i);
        out.push_back(child);
        collect(child, out);
    }
}

TEST(AccessibleTree, FollowsTheVisualOrderAndLeavesDecorationOut) {
    const BlockedPc pc;
    MainWindow window(pc.system, pc.hardware);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::vector<QAccessibleInterface*> nodes;
    collect(node(&window), nodes);

    // Decoration is there to be left out.
    ASSERT_FALSE(window.findChildren<QLabel*>(q("bullet")).isEmpty());
    ASSERT_FALSE(window.findChildren<QLabel*>(q("kvKey")).isEmpty());
    ASSERT_NE(window.findChild<AppLogo*>(), nullptr);
    ASSERT_NE(window.findChild<QFocusFrame*>(), nullptr);
    QStringList names;
    for (QAccessibleInterface* iface : nodes) {
        const auto* widget = qobject_cast<const QWidget*>(iface->object());
        ASSERT_NE(widget, nullptr);
        EXPECT_FALSE(is_decoration(widget)) << widget->objectName().toStdString();
        EXPECT_EQ(dynamic_cast<const StatusMark*>(widget), nullptr);
        EXPECT_NE(iface->text(QAccessible::Name), q("\u2022"));
        names << iface->text(QAccessible::Name);
    }
    // A key is read once, with its value.
    EXPECT_FALSE(names.contains(q("Edition")));

    // Top to bottom as drawn; the hardware card's rows were made after its box of checks.
    const char* const in_order[] = {
        "Ternwick Harrowmere",
        APP_VERSION,
        "Upgrade status: Upgrade available",
        "Current System",
        "Detect again",
        "Operating system: Windows 10 Pro",
        "Architecture: AMD64 (x64)",
        "Upgrade Assessment",
        "Target version: ",
        "Edition Upgrade Options",
        "Hardware Readiness",
        "Windows' verdict: Windows 11 24H2: Not ready",
        "Blocking reasons: TPM 2.0",
        "TPM: Fail",
        "Storage: Pass",
        "Needs attention: The hardware checks were overridden",
        "\u00A9 2026 Ternwick.",
        "Contact Ternwick",
    };
    qsizetype at = 0;
    for (const char* expected : in_order) {
        const auto found = std::find_if(names.begin() + at, names.end(), [&](const QString& name) {
            return name.startsWith(q(expected));
        });
        ASSERT_NE(found, names.end()) << "not found after position " << at << ": " << expected
                                      << "\nin: " << names.join(q(" | ")).toStdString();
        at = found - names.begin() + 1;
    }
}

// Orca names no section that the focus enters, but says a focused button's label before its
// name: "Detect again", beside the Current System heading, is labelled by that heading, so that
// Tab into the card hears the card's name once and then the button, which keeps its own name.
// Nothing else is labelled by a heading: the walk reaches each card's heading before its texts.
TEST(AccessibleTree, DetectAgainIsLabelledByTheHeadingOfItsCard) {
    const BlockedPc pc;
    MainWindow window(pc.system, pc.hardware);
    const MainWindowProbe probe(window);
    QAccessibleInterface* button = node(probe.detect_button());
    QAccessibleInterface* heading = node(label_in(probe.current_card(), "sectionTitle"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(heading, nullptr);

    const auto labels = button->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first, heading);
    EXPECT_EQ(labels.front().second, QAccessible::Label);
    const auto labelled = heading->relations(QAccessible::Labelled);
    ASSERT_EQ(labelled.size(), 1);
    EXPECT_EQ(labelled.front().first, button);
    EXPECT_EQ(labelled.front().second, QAccessible::Labelled);
    EXPECT_EQ(button->text(QAccessible::Name), q("Detect again"));
    EXPECT_EQ(heading->text(QAccessible::Name), q("Current System"));
    // A sibling in the card: Orca drops a label that is an ancestor of what it labels. The card
    // stays a node that Orca passes over, so its name is not said a second time.
    EXPECT_EQ(button->parent(), heading->parent());
    EXPECT_EQ(button->parent()->object(), probe.current_card());
    EXPECT_EQ(button->parent()->role(), kCardRole);

    std::vector<QAccessibleInterface*> nodes;
    collect(node(&window), nodes);
    for (QAccessibleInterface* other : nodes) {
        if (other != button) {
            EXPECT_TRUE(other->relations(QAccessible::Label).isEmpty())
                << other->text(QAccessible::Name).toStdString();
        }
        if (other != heading) {
            EXPECT_TRUE(other->relations(QAccessible::Labelled).isEmpty())
                << other->text(QAccessible::Name).toStdString();
        }
    }
}

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<MainWindow>(pc.system, pc.hardware);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    // The rings shown now.
    std::vector<QFocusFrame*> rings() const {
        std::vector<QFocusFrame*> shown;
        for (QFocusFrame* ring : window->findChildren<QFocusFrame*>()) {
            if (ring->isVisible()) {
                shown.push_back(ring);
            }
        }
        return shown;
    }

    BlockedPc pc;
    std::unique_ptr<MainWindow> window;
};

// What a screen reader says when focus arrives: its role and name.
struct Stop {
    QWidget* widget;
    QAccessible::Role role;
    QString name;
};

TEST_F(KeyboardTest, FirstFocusStatesTheVerdictAndTabVisitsEachControlOnce) {
    const MainWindowProbe probe(*window);
    const Stop body{probe.scroll_area(), QAccessible::Client,
                    q("Upgrade status: Upgrade available. Hardware: Blocked: TPM")};
    const Stop button{probe.detect_button(), QAccessible::Button, q("Detect again")};
    const Stop link{probe.contact_link(), QAccessible::Link, q("Contact Ternwick")};
    const struct {
        Qt::Key key;
        Stop reached;
    } steps[] = {{Qt::Key_unknown, body}, {Qt::Key_Tab, button},   {Qt::Key_Tab, link},
                 {Qt::Key_Tab, body},     {Qt::Key_Backtab, link}, {Qt::Key_Backtab, button}};
    for (const auto& step : steps) {
        if (step.key != Qt::Key_unknown) {
            press(step.key);
        }
        EXPECT_EQ(QApplication::focusWidget(), step.reached.widget)
            << step.reached.name.toStdString();
        QAccessibleInterface* focused = node(window.get())->focusChild();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->role(), step.reached.role);
        EXPECT_EQ(focused->text(QAccessible::Name), step.reached.name);
        EXPECT_TRUE(focused->state().focused);
    }
}

double luminance(QColor color) {
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(KeyboardTest, KeyboardFocusShowsARingThatStandsOut) {
    // The window's first focus and a click show none: pictures of the window stay as they were.
    EXPECT_TRUE(rings().empty());
    const QImage unfocused = window->grab().toImage();
    for (int stop = 0; stop < 3; ++stop) {
        press(stop == 0 ? Qt::Key_Backtab : Qt::Key_Tab);  // body, then button, then link
        const std::vector<QFocusFrame*> shown = rings();
        ASSERT_EQ(shown.size(), 1u) << stop;
        QWidget* focused = QApplication::focusWidget();
        // Around the control (the body's ring lies just inside its edge).
        const QRect ring(shown[0]->mapTo(window.get(), QPoint(0, 0)), shown[0]->size());
        const QRect control(focused->mapTo(window.get(), QPoint(0, 0)), focused->size());
        EXPECT_TRUE(ring.intersects(control)) << stop;
        // Its left edge, against what was there before.
        const QImage focused_look = window->grab().toImage();
        const qreal ratio = focused_look.devicePixelRatio();
        const QPoint edge = QPoint(ring.left() + 1, ring.center().y()) * ratio;
        EXPECT_GE(contrast(focused_look.pixelColor(edge), unfocused.pixelColor(edge)), 3.0) << stop;
        if (stop == 0) {
            press(Qt::Key_Tab);  // back to where the Tabs start
            press(Qt::Key_Backtab);
            press(Qt::Key_Backtab);
        }
    }
    const MainWindowProbe probe(*window);
    QTest::mouseClick(probe.detect_button(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), probe.detect_button());
    EXPECT_TRUE(rings().empty());
}

TEST_F(KeyboardTest, EnterPressesDetectAgain) {
    const MainWindowProbe probe(*window);
    QSignalSpy clicks(probe.detect_button(), &QPushButton::clicked);
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), probe.detect_button());
    // One at a time: the button shows itself pressed for a moment, and a press within that
    // moment makes no second click.
    press(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks.count() == 1; }));
    press(Qt::Key_Enter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks.count() == 2; }));
}

TEST_F(KeyboardTest, HomeAndEndScrollTheBodyFromAnyControl) {
    window->resize(kMinimumWindowSize);
    const MainWindowProbe probe(*window);
    QScrollBar* bar = probe.scroll_area()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }));
    for (QWidget* control :
         {static_cast<QWidget*>(probe.scroll_area()), static_cast<QWidget*>(probe.detect_button()),
          static_cast<QWidget*>(probe.contact_link())}) {
        control->setFocus(Qt::TabFocusReason);
        press(Qt::Key_End);
        EXPECT_EQ(bar->value(), bar->maximum()) << control->objectName().toStdString();
        press(Qt::Key_Home);
        EXPECT_EQ(bar->value(), bar->minimum()) << control->objectName().toStdString();
    }
}

// The keypad's keys are the screen reader's (Orca's flat review and "where am I"): with Num Lock
// off they arrive as Home, End, Down and Enter with the keypad modifier, and do nothing here.
TEST_F(KeyboardTest, KeypadKeysAreLeftToTheScreenReader) {
    window->resize(kMinimumWindowSize);
    const MainWindowProbe probe(*window);
    QScrollBar* bar = probe.scroll_area()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }));
    QSignalSpy clicks(probe.detect_button(), &QPushButton::clicked);
    int opened = 0;
    probe.contact_link()->set_opener([&](const QUrl&, const std::function<void(bool)>& done) {
        ++opened;
        done(true);
    });
    for (QWidget* control :
         {static_cast<QWidget*>(probe.scroll_area()), static_cast<QWidget*>(probe.detect_button()),
          static_cast<QWidget*>(probe.contact_link())}) {
        control->setFocus(Qt::TabFocusReason);
        for (const Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_Down, Qt::Key_Enter}) {
            QTest::keyClick(control, key, Qt::KeypadModifier);
            EXPECT_EQ(bar->value(), bar->minimum()) << control->objectName().toStdString();
            EXPECT_EQ(QApplication::focusWidget(), control) << control->objectName().toStdString();
        }
    }
    QTest::qWait(50);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(opened, 0);
    // The main keyboard's keys still work.
    probe.scroll_area()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
}

// Receives what the desktop would open.
class UrlCatcher final : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

TEST_F(KeyboardTest, ContactLinkIsALinkThatOpensItsAddress) {
    UrlCatcher catcher;
    const MainWindowProbe probe(*window);
    probe.contact_link()->set_opener([&](const QUrl& url, const std::function<void(bool)>& done) {
        catcher.open(url);
        done(true);
    });
    QAccessibleInterface* link = node(probe.contact_link());
    const QUrl address(q("mailto:") + CONTACT_EMAIL);
    EXPECT_EQ(link->text(QAccessible::Value), address.toString());
    EXPECT_EQ(link->text(QAccessible::Description), CONTACT_EMAIL);
    EXPECT_TRUE(link->state().linked);
    EXPECT_TRUE(link->state().focusable);
    QAccessibleActionInterface* actions = link->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());

    press(Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), probe.contact_link());
    press(Qt::Key_Return);
    EXPECT_EQ(catcher.opened, QList<QUrl>({address, address}));
}

struct FitCase {
    const char* name;
    QSize available;
    QSize frame;
    QSize minimum;
    QSize first;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFit, KeepsTheSizesWhereTheyFitAndShrinksToTheScreenElsewhere) {
    const WindowSizes sizes = fit_window_sizes(GetParam().available, GetParam().frame);
    EXPECT_EQ(sizes.minimum, GetParam().minimum);
    EXPECT_EQ(sizes.first, GetParam().first);
}

const FitCase kFitCases[] = {
    {"full_hd_at_100", {1920, 1040}, {16, 39}, {680, 560}, {760, 640}},
    {"exactly_fits", {776, 679}, {16, 39}, {680, 560}, {760, 640}},
    // 1920 × 1080 at 200 %, the task bar and a title bar taken off.
    {"full_hd_at_200", {960, 516}, {16, 39}, {680, 477}, {760, 477}},
    {"narrow_and_low", {640, 400}, {0, 0}, {640, 400}, {640, 400}},
    {"between_minimum_and_first", {720, 600}, {0, 0}, {680, 560}, {720, 600}},
    {"screen_not_set_up", {0, 0}, {0, 0}, {680, 560}, {760, 640}},
    // Before the window is shown its frame is not known: an empty size, taken as none (it once
    // made the window a pixel larger than the screen, and so laid out twice on showing).
    {"frame_not_known_yet", {400, 400}, QSize(), {400, 400}, {400, 400}},
};

INSTANTIATE_TEST_SUITE_P(Screens, WindowFit, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowFit, PositionMovesTheFrameOntoTheAvailableArea) {
    const QRect available(0, 0, 960, 516);
    EXPECT_EQ(fitted_position(QRect(100, 20, 776, 476), available), QPoint(100, 20));
    EXPECT_EQ(fitted_position(QRect(300, 100, 776, 516), available), QPoint(184, 0));
    EXPECT_EQ(fitted_position(QRect(-50, -30, 800, 400), available), QPoint(0, 0));
    // Larger than the area: its top-left corner stays on it.
    EXPECT_EQ(fitted_position(QRect(10, 10, 1200, 700), available), QPoint(0, 0));
}

// Run once more on a screen smaller than the minimum size: the off-screen one at 200 %.
TEST(WindowFit, TheWindowStaysOnItsScreen) {
    const FakeSystemQueries system = testing::windows10_pro_22h2();
    MainWindow window(system);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " on "
        << available.width() << "x" << available.height();
    const QSize frame = window.frameGeometry().size() - window.size();
    EXPECT_EQ(window.minimumSize(), kMinimumWindowSize.boundedTo(available.size() - frame));
}

}  // namespace
}  // namespace hmr

#include "accessibility_test.moc"
