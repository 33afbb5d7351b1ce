/*
 * Edits which role a user holds in each module of each business. takePaths turns group paths into
 * m_selections, buildRoles draws a tile per business with a chip row per module, and each chip
 * press goes through onRoleChanged back into m_selections. generateResult reads the wanted roles
 * from there, and ask() returns them to the caller. Tiles are found by object names made from the
 * business id, so updateTileLook can redraw one without rebuilding the list.
 */
#include "widgets/admin/hierarchical_business_role_dialog.h"

#include "config/app_icons.h"
#include "config/app_modules.h"
#include "config/app_style_sheet.h"
#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "widgets/admin/role_chip_row.h"
#include "widgets/app_divider.h"
#include "widgets/app_expansion_tile.h"
#include "widgets/apply_text_style.h"
#include "widgets/dialog_host.h"
#include "widgets/theme_events.h"
#include "widgets/transparent_scroll.h"
#include "widgets/window_size_watcher.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The table is built once, at the first call, and only translates names: the order of the sections
// comes from AppModules::all(). A module missing here is shown under its own key by moduleHeading.
const std::vector<std::pair<QString, QString>>& businessModuleHeadings() {
    static const std::vector<std::pair<QString, QString>> headings = {
        {AppModules::kFinanceManager, QStringLiteral("Finans")},
        {AppModules::kTargetManager, QStringLiteral("İşletme Hedef")},
        {AppModules::kAssetManager, QStringLiteral("Demirbaş")},
        {AppModules::kStockManager, QStringLiteral("Stok / Malzeme")},
        {AppModules::kCmsManager, QStringLiteral("İçerik Yönetimi")},
        {AppModules::kEmployeeManager, QStringLiteral("Personel")},
        {AppModules::kPdksManager, QStringLiteral("PDKS")},
        {AppModules::kReportManager, QStringLiteral("Raporlar")},
        {AppModules::kAuditManager, QStringLiteral("Denetim")},
        {AppModules::kMediaManager, QStringLiteral("Dosya Kütüphanesi")},
        {AppModules::kSalesManager, QStringLiteral("Satış")},
        {AppModules::kInsuranceManager, QStringLiteral("Sigortacılık")},
        {AppModules::kProjectManager, QStringLiteral("Proje Yönetimi")},
    };
    return headings;
}

const QString kBusinessGroupPrefix = QStringLiteral("/BUSINESS_");

}  // namespace

HierarchicalBusinessRoleDialog::HierarchicalBusinessRoleDialog(UserService& service, QString userId,
                                                               std::vector<Business> businesses,
                                                               QWidget* parent)
    : RoleAssignmentDialog(QStringLiteral("Hiyerarşik Yetki Yönetimi"), kWidth, service,
                           std::move(userId))
    , m_businesses(std::move(businesses)) {
    setParent(parent);
    setObjectName(QStringLiteral("businessRoleDialog"));
    // Comes last, when m_businesses, which buildRoles reads, has been filled.
    reload();
}

QString HierarchicalBusinessRoleDialog::moduleHeading(const QString& module) {
    for (const auto& [name, heading] : businessModuleHeadings()) {
        if (name == module) {
            return heading;
        }
    }
    return module;
}

// Replaces the selections with those the paths describe. The leading slash makes the first piece
// empty, so "/BUSINESS_7/STOCK/EDITOR" splits into four pieces and gives business 7 the role
// EDITOR in STOCK. "/BUSINESS_7/EDITOR" splits into three and is kept under kLegacyModule. Paths
// with another prefix or another number of pieces are skipped, and if two paths name the same
// business and module, the later one wins.
void HierarchicalBusinessRoleDialog::takePaths(const QStringList& paths) {
    m_selections.clear();
    for (const QString& path : paths) {
        if (!path.startsWith(kBusinessGroupPrefix)) {
            continue;
        }
        const QStringList pieces = path.split(QLatin1Char('/'));
        QString businessId = pieces.value(1);
        businessId.remove(QStringLiteral("BUSINESS_"));
        if (pieces.size() == 4) {
            onRoleChanged(businessId, pieces[2], pieces[3]);
        } else if (pieces.size() == 3) {
            onRoleChanged(businessId, kLegacyModule, pieces[2]);
        }
    }
}

// The pointer leads into m_selections, so it holds only until a business is added or the
// selections are cleared. Null means that no role was ever set or loaded for this business.
HierarchicalBusinessRoleDialog::ModuleRoles* HierarchicalBusinessRoleDialog::rolesOf(
    const QString& businessId) {
    for (auto& [business, roles] : m_selections) {
        if (business == businessId) {
            return &roles;
        }
    }
    return nullptr;
}

// An entry alone is not enough: a module set back to "Yok" stays in the list with an empty role,
// which does not count.
bool HierarchicalBusinessRoleDialog::hasAnyRole(const QString& businessId) const {
    for (const auto& [business, roles] : m_selections) {
        if (business != businessId) {
            continue;
        }
        for (const auto& entry : roles) {
            if (entry.second) {
                return true;
            }
        }
    }
    return false;
}

// Keeps at most one entry per business and module: an existing one is overwritten, a new one
// appended. Choosing "Yok" stores an empty role instead of erasing the entry, so readers of
// m_selections must test the optional.
void HierarchicalBusinessRoleDialog::onRoleChanged(const QString& businessId, const QString& module,
                                                   std::optional<QString> role) {
    ModuleRoles* roles = rolesOf(businessId);
    if (!roles) {
        m_selections.emplace_back(businessId, ModuleRoles{});
        // Fetched again after the insertion, since rolesOf had found nothing to point to.
        roles = &m_selections.back().second;
    }
    bool set = false;
    for (auto& [name, held] : *roles) {
        if (name == module) {
            held = role;
            set = true;
        }
    }
    if (!set) {
        roles->emplace_back(module, std::move(role));
    }
    // The first role given or the last one taken away changes the tile's subtitle, border and
    // icon.
    updateTileLook(businessId);
}

// Lists the full wanted state, not the changes made. Roles loaded from three-piece paths go out
// with an empty module, so kLegacyModule never leaves the dialog. Modules set to "Yok" are left
// out, and with no role at all the list is empty.
std::vector<HierarchicalRole> HierarchicalBusinessRoleDialog::generateResult() const {
    std::vector<HierarchicalRole> wanted;
    for (const auto& [business, roles] : m_selections) {
        for (const auto& [module, role] : roles) {
            if (role) {
                wanted.push_back({business, module == kLegacyModule ? QString() : module, *role});
            }
        }
    }
    return wanted;
}

// Wrapped as this exact vector type, which ask() checks for to recognise an answer.
QVariant HierarchicalBusinessRoleDialog::result() const {
    return QVariant::fromValue(generateResult());
}

QWidget* HierarchicalBusinessRoleDialog::buildRoles() {
    const AppTextTheme theme = AppTextTheme::build(isDarkNow());
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The dialog's title is the heading; the icon beside it marks administration.
    setTitleIcon(AppIcons::kSettings, [] { return AppTokens::accentReadable(); });
    auto* line = new QLabel(QStringLiteral("İşletme, modül ve rol bazlı yetkilendirme yapın."));
    line->setWordWrap(true);
    applyTextStyle(line, theme.style(AppTextTheme::Role::BodyMedium));
    column->addWidget(line);
    column->addWidget(new AppDivider);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    for (const Business& business : m_businesses) {
        rows->addWidget(buildTile(business));
    }
    // Takes up the spare height, so that a few tiles stay together at the top.
    rows->addStretch(1);
    QScrollArea* scroll = makeTransparentScroll(list);
    scroll->setObjectName(QStringLiteral("businessRoleList"));
    // At most 85 % of the window, the frame of the dialog included; it grows
    // and shrinks with the window.
    WindowSizeWatcher::attach(scroll, [scroll](QSize window) {
        if (window.height() <= 0) {
            return;
        }
        // The 220 pixels are kept back for the rest of the dialog. A window 800 high gives 680 -
        // 220 = 460 as the most and 360 as the least; one 600 high gives 290 for both, because the
        // least may not exceed the most. Very low windows end at 120.
        const int most = std::max(120, int(window.height() * 0.85) - 220);
        scroll->setMaximumHeight(most);
        scroll->setMinimumHeight(std::min(most, 360));
    });
    column->addWidget(scroll, 1);
    return body;
}

QWidget* HierarchicalBusinessRoleDialog::buildTile(const Business& business) {
    const QString id = business.id.value_or(QString());
    auto* sections = new QWidget;
    auto* column = new QVBoxLayout(sections);
    column->setContentsMargins(16, 4, 16, 12);
    column->setSpacing(10);
    // Each tile gets a section for every module, whether or not the user holds a role in it.
    for (const QString& module : AppModules::all()) {
        column->addWidget(buildModuleSection(id, module));
    }
    // A missing name and an empty one are treated alike.
    const QString name = business.name && !business.name->isEmpty()
                             ? *business.name
                             : QStringLiteral("Adsız İşletme");
    auto* tile = new AppExpansionTile(name, sections, AppIcons::kHub);
    tile->setObjectName(QStringLiteral("businessTile_") + id);

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("businessCard_") + id);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(1, 1, 1, 6);
    cardColumn->setSpacing(0);
    cardColumn->addWidget(tile);
    auto* subtitle = new QLabel;
    subtitle->setObjectName(QStringLiteral("businessSubtitle_") + id);
    subtitle->setContentsMargins(56, 0, 12, 0);
    applyTextStyle(subtitle, AppTextTheme::build(isDarkNow()).style(AppTextTheme::Role::BodySmall));
    cardColumn->addWidget(subtitle);
    // The card has no parent yet, so a search from the panel could not find it. The queued call
    // runs once control is back in the event loop, after the card has been placed, and is dropped
    // if the dialog is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, id] { updateTileLook(id); }, Qt::QueuedConnection);
    return card;
}

void HierarchicalBusinessRoleDialog::changeEvent(QEvent* event) {
    RoleAssignmentDialog::changeEvent(event);
    // The tiles' borders are token colours given in style sheets.
    if (isPaletteChange(event)) {
        for (const Business& business : m_businesses) {
            updateTileLook(business.id.value_or(QString()));
        }
    }
}

// Brings one tile in line with m_selections. It may be called at any time: without a panel, or for
// a business that has no tile, it does nothing. That happens when takePaths loads roles before the
// tiles exist, or for a business outside m_businesses.
void HierarchicalBusinessRoleDialog::updateTileLook(const QString& businessId) {
    QWidget* panelWidget = panel();
    if (!panelWidget) {
        return;
    }
    auto* subtitle =
        panelWidget->findChild<QLabel*>(QStringLiteral("businessSubtitle_") + businessId);
    auto* card = panelWidget->findChild<QFrame*>(QStringLiteral("businessCard_") + businessId);
    auto* tile =
        panelWidget->findChild<AppExpansionTile*>(QStringLiteral("businessTile_") + businessId);
    if (!subtitle || !card || !tile) {
        return;
    }
    const bool held = hasAnyRole(businessId);
    subtitle->setText(held ? QStringLiteral("Aktif yetkiler mevcut")
                           : QStringLiteral("Yetki atanmamış"));
    // The rule names the card by its id. QLabel is a QFrame too, so a plain QFrame rule would draw
    // the border around the labels inside as well.
    const QColor border = held ? AppTokens::accentReadable() : AppTokens::cardBorder();
    // The unassigned border is translucent; a plain colour name would drop that.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 10px; }")
                            .arg(card->objectName(), AppStyleSheet::css(border)));
    tile->setLeadingHighlighted(held);
}

// The chips take their starting choice from m_selections here, once, so the paths have to be
// loaded before the sections are built. Without an entry, or with an empty role, "Yok" is the
// choice.
QWidget* HierarchicalBusinessRoleDialog::buildModuleSection(const QString& businessId,
                                                            const QString& module) {
    std::optional<QString> selected;
    if (const ModuleRoles* roles = rolesOf(businessId)) {
        for (const auto& [name, role] : *roles) {
            if (name == module) {
                selected = role;
            }
        }
    }
    // "Yok" comes first and carries no role; the others use the role's name both as label and as
    // value.
    std::vector<RoleChipRow::Choice> choices{{QStringLiteral("Yok"), std::nullopt}};
    for (const QString& role : AppModules::rolesOf(module)) {
        choices.emplace_back(role, role);
    }
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("moduleSection_") + businessId + QLatin1Char('_') +
                           module);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* heading = new QLabel(moduleHeading(module));
    applyTextStyle(heading, AppTextTheme::build(isDarkNow()).style(AppTextTheme::Role::LabelLarge));
    column->addWidget(heading);
    column->addWidget(new AppDivider);
    // The handler keeps copies of the business id and the module, because both parameters are
    // references that end with this call.
    column->addWidget(new RoleChipRow(std::move(choices), selected,
                                      [this, businessId, module](std::optional<QString> role) {
                                          onRoleChanged(businessId, module, std::move(role));
                                      }));
    return section;
}

QCoro::Task<std::optional<std::vector<HierarchicalRole>>> HierarchicalBusinessRoleDialog::ask(
    QWidget* context, UserService& service, QString userId, std::vector<Business> businesses) {
    auto* dialog =
        new HierarchicalBusinessRoleDialog(service, std::move(userId), std::move(businesses));
    const QVariant answer = co_await DialogHost::open(context, dialog);
    // Leaving without an answer gives nullopt, which callers must keep apart from an empty list:
    // that one means the user should hold no role in any business.
    if (answer.metaType() != QMetaType::fromType<std::vector<HierarchicalRole>>()) {
        co_return std::nullopt;
    }
    co_return answer.value<std::vector<HierarchicalRole>>();
}
