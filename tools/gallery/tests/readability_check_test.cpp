// The gallery's readability checks, each shown a widget that is bad on
// purpose beside one that is fine.

#include "../readability_check.h"
#include "widgets/app_form_field.h"
#include "widgets/elided_label.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Has 39 characters, so a 60 px wide widget leaves about 1.5 px for each, too little in any
// readable font. The non-ASCII letters rely on QString reading a char array as UTF-8.
constexpr char kLongText[] = "Mevcut Miktar ve daha uzun bir açıklama";

// A white page of fixed size, without a layout: its children keep the
// geometry a case gives them.
class ReadabilityPage {
public:
    // The style selector matches the page by object name, so the white fill goes to the page alone
    // and does not cascade into the children, whose own colours the contrast cases set. The name
    // in the selector and the one given to setObjectName must stay the same.
    ReadabilityPage() : m_page(std::make_unique<QWidget>()) {
        m_page->setStyleSheet(QStringLiteral("QWidget#readabilityPage { background: #FFFFFF; }"));
        m_page->setObjectName(QStringLiteral("readabilityPage"));
        m_page->setAttribute(Qt::WA_StyledBackground);
        m_page->resize(600, 400);
    }
    QWidget* get() const { return m_page.get(); }

    // Children must be added before this call: a child created under a page that is already
    // visible stays hidden until it is shown itself.
    QList<ReadabilityFinding> cut() {
        show();
        return ReadabilityCheck::cutTexts(m_page.get());
    }
    // The picture is grabbed after the page is shown and from the same widget that is passed in,
    // so the sampled pixels and the widget geometry describe the same state.
    QList<ReadabilityFinding> lowContrast() {
        show();
        return ReadabilityCheck::lowContrastTexts(m_page.get(), m_page->grab().toImage());
    }

private:
    // Showing posts further events, such as layout requests, and processing them here lets the
    // geometry settle before a check measures it.
    void show() {
        m_page->show();
        QCoreApplication::processEvents();
    }
    // Owns the page, and through Qt's parent-child ownership every widget a case creates under it.
    // That is why the cases use plain new without a delete.
    std::unique_ptr<QWidget> m_page;
};

// The parent owns the returned label. With no layout in play, the given geometry stands even where
// it is too small for the text, which the cut cases depend on.
QLabel* readabilityLabel(QWidget* parent, const QString& text, const QRect& geometry,
                         const QString& style = QString()) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(style);
    label->setGeometry(geometry);
    return label;
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct CutCase {
    std::string name;
    // Runs inside the test body rather than when the table is made, because a QWidget may only be
    // created once the QApplication exists.
    std::function<void(QWidget* page)> build;
    bool cut;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CutCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const CutCase& row, std::ostream* out) {
    *out << row.name;
}

std::vector<CutCase> cutCases() {
    return {
        {"LabelThatFits",
         [](QWidget* page) {
             readabilityLabel(page, QStringLiteral("Mevcut Miktar"), {10, 10, 300, 24});
         },
         false},
        {"LabelNarrowerThanItsText",
         [](QWidget* page) {
             readabilityLabel(page, kLongText, {10, 10, 60, 24});
         },
         true},
        {"LabelLowerThanItsLine",
         [](QWidget* page) {
             // A 28 px font needs a line taller than the 12 px the label is fixed to, while the
             // width of 100 px stays roomy for five characters. This row is about height, not
             // width.
             readabilityLabel(page, QStringLiteral("08:00"), {10, 10, 100, 24},
                              QStringLiteral("font-size: 28px;"))
                 ->setFixedHeight(12);
         },
         true},
        {"WrappedLabelLowerThanItsLines",
         [](QWidget* page) {
             // At 80 px wide the text has to wrap onto several lines, and 20 px of height has no
             // room for them. Measured as wrapped text, it fails on height rather than on width.
             QLabel* label = readabilityLabel(page, kLongText, {10, 10, 80, 20});
             label->setWordWrap(true);
         },
         true},
        {"LabelHalfOutsideItsParent",
         [](QWidget* page) {
             // The label itself is wide enough for its text, but it starts 40 px left of the
             // frame, which clips those first 40 px. A left-aligned amount loses its leading
             // digits, so measuring the label's own rect would not reveal the cut.
             auto* frame = new QWidget(page);
             frame->setGeometry(10, 10, 200, 30);
             readabilityLabel(frame, QStringLiteral("23.085,68 ₺"), {-40, 0, 200, 30});
         },
         true},
        {"LabelScrolledOutOfView",
         [](QWidget* page) {
             // The content keeps its 600 px height inside a 100 px view, so the label at y 500
             // starts out below the visible part. It can be scrolled to, hence no finding. The
             // area takes ownership of the content in setWidget.
             auto* area = new QScrollArea(page);
             area->setGeometry(10, 10, 200, 100);
             auto* content = new QWidget;
             content->resize(200, 600);
             readabilityLabel(content, QStringLiteral("Aşağıda"), {10, 500, 150, 24});
             area->setWidget(content);
         },
         false},
        {"ElidedLabel",
         [](QWidget* page) {
             auto* label = new ElidedLabel(kLongText, page);
             label->setGeometry(10, 10, 60, 24);
         },
         true},
        {"ElidedLabelThatFits",
         [](QWidget* page) {
             auto* label = new ElidedLabel(QStringLiteral("Emekli"), page);
             label->setGeometry(10, 10, 300, 24);
         },
         false},
        {"ButtonNarrowerThanItsLabel",
         [](QWidget* page) {
             auto* button = new QPushButton(kLongText, page);
             button->setGeometry(10, 10, 60, 32);
         },
         true},
        {"ButtonThatFits",
         [](QWidget* page) {
             auto* button = new QPushButton(QStringLiteral("Kaydet"), page);
             button->setGeometry(10, 10, 200, 32);
         },
         false},
        {"ButtonWithAnEscapedAmpersandThatFits",
         [](QWidget* page) {
             // The doubled ampersand is drawn as a single one, and sizeHint allows for the drawn
             // text. A measure that counted both characters could find the text too wide for a
             // button of exactly this size.
             auto* button = new QPushButton(QStringLiteral("Seç && Yükle"), page);
             button->resize(button->sizeHint());
             button->move(10, 10);
         },
         false},
        {"FormFieldNarrowerThanItsLabel",
         [](QWidget* page) {
             auto* field = new AppFormField(nullptr, QStringLiteral("Mevcut Miktar"), {}, page);
             // The height comes from the field's own hint, so the width, 90 px here and 240 px in
             // the next row, is what separates the two cases.
             field->setGeometry(10, 10, 90, field->sizeHint().height());
         },
         true},
        {"FormFieldThatHoldsItsLabel",
         [](QWidget* page) {
             auto* field = new AppFormField(nullptr, QStringLiteral("Mevcut Miktar"), {}, page);
             field->setGeometry(10, 10, 240, field->sizeHint().height());
         },
         false},
        {"DropDownNarrowerThanItsChoice",
         [](QWidget* page) {
             auto* combo = new QComboBox(page);
             // The first item added to an empty drop-down becomes the current one, so this text is
             // what the closed field shows.
             combo->addItem(QStringLiteral("1080p (Yüksek)"));
             combo->setGeometry(10, 10, 70, 30);
         },
         true},
        {"DropDownThatFits",
         [](QWidget* page) {
             auto* combo = new QComboBox(page);
             combo->addItem(QStringLiteral("1080p (Yüksek)"));
             combo->setGeometry(10, 10, 300, 30);
         },
         false},
        {"DropDownLowerThanItsText",
         [](QWidget* page) {
             auto* combo = new QComboBox(page);
             combo->addItem(QStringLiteral("Personel"));
             combo->setGeometry(10, 10, 300, 12);
         },
         true},
        {"DropDownHintNarrowerThanIt",
         [](QWidget* page) {
             auto* combo = new QComboBox(page);
             combo->setPlaceholderText(QStringLiteral("Demirbaş seçin..."));
             combo->addItem(QStringLiteral("A"));
             // The placeholder is drawn only while no item is current, so the selection is cleared
             // after the item is added. The item is a single letter, which leaves the hint as the
             // long text.
             combo->setCurrentIndex(-1);
             combo->setGeometry(10, 10, 60, 30);
         },
         true},
        {"HiddenLabelIsNotRead",
         [](QWidget* page) {
             // Same text and geometry as LabelNarrowerThanItsText. An explicitly hidden child
             // stays hidden when its parent is shown, so only visibility turns the result around.
             readabilityLabel(page, kLongText, {10, 10, 60, 24})->hide();
         },
         false},
    };
}

class ReadabilityCutTable : public ::testing::TestWithParam<CutCase> {};

TEST_P(ReadabilityCutTable, FindsATextThatIsNotShownWhole) {
    ReadabilityPage page;
    GetParam().build(page.get());
    const QList<ReadabilityFinding> findings = page.cut();
    // Compares whether there is any finding at all, not how many or which, so a row should hold
    // just one reason to be cut. The findings are printed when the row fails.
    EXPECT_EQ(!findings.isEmpty(), GetParam().cut)
        << ReadabilityCheck::describe(findings, QStringLiteral("page")).join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Widgets, ReadabilityCutTable, ::testing::ValuesIn(cutCases()),
                         [](const ::testing::TestParamInfo<CutCase>& row) { return row.param.name; });

struct ContrastCase {
    std::string name;
    QString style;  // of a label on the white page
    bool enabled;
    bool low;
};

void PrintTo(const ContrastCase& row, std::ostream* out) {
    *out << row.name;
}

// Worked ratios: #949494 on white is about 3.03:1, which fails at 13 px but passes 3:1 at 26 px or
// at 19 px bold, while #C8C8C8 at about 1.7:1 fails even when large. Black at alpha 40 of 255
// blends over white to a grey near 215, about 1.4:1, although opaque black would reach 21:1. On
// #FF6D00, white reaches about 2.8:1 and black about 7.4:1.
const ContrastCase kContrastCases[] = {
    {"DarkText", "color: #1A1A1A; font-size: 13px;", true, false},
    {"AmberText", "color: #FFCB6B; font-size: 13px;", true, true},
    {"CyanText", "color: #00E5FF; font-size: 13px;", true, true},
    // #767676 is just above 4.5:1 on white, #949494 about 3:1.
    {"GreyJustReadable", "color: #767676; font-size: 13px;", true, false},
    {"GreySmallText", "color: #949494; font-size: 13px;", true, true},
    {"GreyLargeFigure", "color: #949494; font-size: 26px;", true, false},
    {"GreyBoldLargeFigure", "color: #949494; font-size: 19px; font-weight: 700;", true, false},
    {"PaleLargeFigure", "color: #C8C8C8; font-size: 26px;", true, true},
    // A translucent colour reads as it is drawn over the background.
    {"TranslucentDarkText", "color: rgba(0, 0, 0, 40); font-size: 13px;", true, true},
    // The label's own fill is what lies behind its text.
    {"WhiteOnOrangeFill", "color: #FFFFFF; background: #FF6D00; font-size: 13px;", true, true},
    {"BlackOnOrangeFill", "color: #000000; background: #FF6D00; font-size: 13px;", true, false},
    {"DisabledIsLeftOut", "color: #FFCB6B; font-size: 13px;", false, false},
};

class ReadabilityContrastTable : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(ReadabilityContrastTable, FindsATextBelowItsContrast) {
    ReadabilityPage page;
    QLabel* label = readabilityLabel(page.get(), QStringLiteral("Orta öncelik 4.400,00 ₺"),
                                     {10, 10, 400, 40}, GetParam().style);
    // The disabled row has the same style as AmberText, which is a finding when enabled, so the
    // enabled state alone decides the outcome.
    label->setEnabled(GetParam().enabled);
    const QList<ReadabilityFinding> findings = page.lowContrast();
    EXPECT_EQ(!findings.isEmpty(), GetParam().low)
        << ReadabilityCheck::describe(findings, QStringLiteral("page")).join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Labels, ReadabilityContrastTable, ::testing::ValuesIn(kContrastCases),
                         [](const ::testing::TestParamInfo<ContrastCase>& row) {
                             return row.param.name;
                         });

TEST(ReadabilityContrast, MeasuresAButtonOnItsOwnFill) {
    ReadabilityPage page;
    auto* button = new QPushButton(QStringLiteral("Onayla"), page.get());
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: #FFFFFF; background: #FF6D00; border: none; }"));
    button->setGeometry(10, 10, 200, 40);
    const QList<ReadabilityFinding> findings = page.lowContrast();
    // An assertion that stops the test, because the next line indexes the first finding.
    ASSERT_EQ(findings.size(), 1);
    // Naming the button's fill shows that the text was measured against it and not against the
    // white page. The comparison is case-sensitive, so the colour must be reported in lower case.
    EXPECT_TRUE(findings[0].problem.contains(QStringLiteral("#ff6d00"))) << findings[0].problem.toStdString();
}

struct PopupCase {
    std::string name;
    int entries;
    // A style sheet of the drop-down's own.
    QString style;
    int maxVisible;
    bool tooShort;
};

void PrintTo(const PopupCase& row, std::ostream* out) {
    *out << row.name;
}

// The list kind of popup; the menu kind took the field's padding as its
// margins and left about one entry and a half.
constexpr char kListPopup[] = "QComboBox { combobox-popup: 0; padding: 13px 14px; }";
constexpr char kPaddedMenuPopup[] = "QComboBox { combobox-popup: 1; padding: 13px 14px; }";

// The list has to show the smaller of its entry count and 8. With 20 entries that is 8, so a limit
// of 10 passes and a limit of 3 is too short; with 2 entries both must be whole, which the padded
// menu does not manage.
const PopupCase kPopupCases[] = {
    {"TwoEntriesAllShown", 2, kListPopup, 10, false},
    {"TwentyEntriesTenShown", 20, kListPopup, 10, false},
    {"TwentyEntriesThreeShown", 20, kListPopup, 3, true},
    {"ShortListInAPaddedMenu", 2, kPaddedMenuPopup, 10, true},
};

class ReadabilityPopupTable : public ::testing::TestWithParam<PopupCase> {};

TEST_P(ReadabilityPopupTable, FindsADropDownThatOpensTooShort) {
    ReadabilityPage page;
    auto* combo = new QComboBox(page.get());
    combo->setStyleSheet(GetParam().style);
    combo->setMaxVisibleItems(GetParam().maxVisible);
    for (int i = 1; i <= GetParam().entries; ++i) {
        combo->addItem(QStringLiteral("Personel %1").arg(i));
    }
    // The 48 px height leaves 22 px for the text after the 13 px padding above and below.
    combo->setGeometry(10, 10, 300, 48);
    // Called for its side effect of showing the page, and its findings are dropped. shortPopups is
    // given the bare page, and the drop-down should be on screen before its list is opened.
    page.cut();
    const QList<ReadabilityFinding> findings = ReadabilityCheck::shortPopups(page.get());
    EXPECT_EQ(!findings.isEmpty(), GetParam().tooShort)
        << ReadabilityCheck::describe(findings, QStringLiteral("page")).join(u'\n').toStdString();
    // The check leaves the drop-down closed.
    EXPECT_FALSE(combo->view()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(DropDowns, ReadabilityPopupTable, ::testing::ValuesIn(kPopupCases),
                         [](const ::testing::TestParamInfo<PopupCase>& row) {
                             return row.param.name;
                         });

}  // namespace
