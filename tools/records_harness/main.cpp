// The corporation, business, user, employee, punch, attendance-setting and
// terminal, customer and stock item pages
// against a test application
// server: an in-process one seeded from tests/peers/dev_seed, or a running one
// (scripts/dev-server). Interactive, or saved as a screenshot of one face.
//
//   velkora_records_harness [--page corporations|businesses|users|employees|
//                                   punches|pdks-settings|pdks-devices|customers|
//                                   ledger|expense-categories|stock|sites|
//                                   site-categories|posts|site-parameters]
//                           [--face list|create|update|delete|screens|
//                                   corporations|roles|clone|password|
//                                   deactivate|folders|folders-failed|terminate|
//                                   status|users|customer-update|customer-delete|
//                                   duplicates|filters|stock-update|movements|
//                                   site-update|site-delete|category-update|
//                                   category-filters|post-filters|post-range|
//                                   post-update|parameter-update]
//                           [--theme dark|light] [--size 1280x800]
//                           [--server http://127.0.0.1:8080] [--screenshot FILE]

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>

#include <memory>

#include "config/app_config.h"
#include "config/app_theme.h"
#include "config/app_theme_installer.h"
#include "controllers/admin/business_controller.h"
#include "controllers/admin/corporation_controller.h"
#include "controllers/admin/user_admin_session.h"
#include "controllers/admin/user_controller.h"
#include "controllers/cms/post_controller.h"
#include "controllers/cms/site_category_controller.h"
#include "controllers/cms/site_config_controller.h"
#include "controllers/cms/site_parameter_controller.h"
#include "controllers/finance/business_revenue_tracking_controller.h"
#include "controllers/finance/expense_category_controller.h"
#include "controllers/inventory/inventory_item_controller.h"
#include "controllers/personnel/attendance_log_controller.h"
#include "controllers/personnel/employee_controller.h"
#include "controllers/personnel/employee_device_role_controller.h"
#include "controllers/personnel/pdks_device_controller.h"
#include "controllers/personnel/pdks_setting_controller.h"
#include "controllers/reports/report_folder_controller.h"
#include "controllers/sales/customer_controller.h"
#include "harness_session.h"
#include "peers/dev_seed.h"
#include "peers/test_app_server.h"
#include "platform/memory_secure_store.h"
#include "screens/admin/business_crud_page.h"
#include "screens/cms/post_crud_page.h"
#include "screens/cms/site_category_crud_page.h"
#include "screens/cms/site_config_crud_page.h"
#include "screens/cms/site_parameter_crud_page.h"
#include "services/cms/cms_services.h"
#include "services/cms/post_service.h"
#include "widgets/date_field.h"
#include "widgets/glyph_button.h"
#include "screens/sales/customer_page.h"
#include "screens/admin/corporation_crud_page.h"
#include "screens/admin/user_crud_page.h"
#include "screens/finance/business_revenue_tracking_crud_page.h"
#include "screens/finance/expense_category_crud_page.h"
#include "screens/inventory/inventory_item_page.h"
#include "screens/personnel/attendance_log_screen.h"
#include "screens/personnel/employee_crud_page.h"
#include "screens/personnel/pdks_device_screen.h"
#include "screens/personnel/pdks_setting_screen.h"
#include "services/core/memory_settings_box.h"
#include "services/core/server_connectivity_service.h"
#include "services/core/settings_keys.h"
#include "services/core/sound_service.h"
#include "services/core/theme_controller.h"
#include "services/core/user_service.h"
#include "services/reports/report_folder_service.h"
#include "models/core/local_command.h"
#include "util/boxes/quorv_registry.h"
#include "util/registry.h"
#include "widgets/animations/animation_time_scale.h"
#include "widgets/app_expansion_tile.h"
#include "widgets/app_fonts.h"
#include "widgets/app_form_field.h"
#include "widgets/form_wheel_guard.h"

namespace {

// Turns the event loop until `done` holds or `limitMs` passed.
bool turnUntil(const std::function<bool()>& done, int limitMs = 10000) {
    // The condition is asked before each round of events, so one that already holds returns true
    // with no event handled. Twenty milliseconds cap a round to keep the time check frequent; a
    // single slow handler can still carry the wait past `limitMs`.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Asked once more, so a condition fulfilled in the last round counts as met even when the time
    // has run out.
    return done();
}

// The condition is constantly false, so the full 300 ms go by while events are handled. Meant for
// moments when no particular widget can be waited for.
void settle() {
    turnUntil([] { return false; }, 300);
}

// Buttons on hidden faces can share an object name, so those are passed over. Visibility is judged
// relative to `root`: a button counts when nothing between it and `root` is hidden, even if `root`
// itself is not on screen.
QAbstractButton* firstButton(QWidget* root, const QString& name) {
    for (auto* button : root->findChildren<QAbstractButton*>(name)) {
        if (button->isVisibleTo(root)) {
            return button;
        }
    }
    return nullptr;
}

// Presses the first shown button of that name; false when there is none.
bool pressFirst(QWidget* root, const QString& name) {
    // True means a shown button was found and clicked, not that something opened: Qt ignores
    // click() on a disabled button, and this still returns true. Callers that need a result wait
    // for its widget themselves.
    QAbstractButton* button = firstButton(root, name);
    if (!button) {
        return false;
    }
    button->click();
    settle();
    return true;
}

// The registry and the flag are used across suspensions, so both must outlive the coroutine. The
// flag is set last: seeing it true means the three steps are through. The user and business ids
// are those of the session and must be kept equal to them, or the boxes opened here belong to
// somebody else.
QCoro::Task<> openHarnessBoxes(QuorvRegistry* boxes, bool* opened) {
    co_await boxes->init();
    co_await boxes->ensureUserScopedBoxesOpen(QStringLiteral("harness"));
    const QStringList businesses{QStringLiteral("b-kadikoy")};
    co_await boxes->ensureBusinessBoxesOpen(businesses);
    *opened = true;
}

// The session's corporations, for the business page's drop-down.
QCoro::Task<> listHarnessCorporations(CorporationService* service, HarnessSession* session,
                                      bool* listed) {
    // Corporations are stored before the businesses are asked for, and the flag comes after both,
    // so a caller that waits for it finds the two lists filled.
    std::vector<Corporation> all = co_await service->grid(RequestGrid{});
    session->corporations.set(std::move(all));
    // A service of this coroutine's own, apart from the registered one; as a local it lives in the
    // coroutine frame and so outlasts the wait on its request.
    BusinessService businesses;
    std::vector<Business> held = co_await businesses.grid(RequestGrid{});
    session->businesses.set(std::move(held));
    *listed = true;
}

// The grid's answer is dropped: the call is made for the device list the controller is left
// holding, which the employee page relies on.
QCoro::Task<> loadHarnessDevices(PdksDeviceController* devices, bool* listed) {
    co_await devices->grid(nullptr);
    *listed = true;
}

// The harness's administrator; its own roles never change here.
class HarnessAdmin : public UserAdminSession {
public:
    // Id and name repeat what HarnessSession answers, so the user controller and the session speak
    // of one account; change them together.
    std::optional<User> signedInUser() const override {
        return User{.id = QStringLiteral("harness"), .username = QStringLiteral("admin")};
    }
    QCoro::Task<bool> refreshSession() override { co_return true; }
};

// A new user with no password typed, saved: the generated one is shown.
bool showGeneratedPassword(QWidget* window) {
    // A missing button ends this with false; otherwise the result tells whether a widget named
    // generatedPassword turned up within ten seconds of the submit.
    if (!pressFirst(window, QStringLiteral("newRecordButton"))) {
        return false;
    }
    // The labels have to match the form's texts exactly. One that matches no shown field is passed
    // over silently, so after a label is renamed the form is submitted with that field untouched.
    const std::pair<const char*, const char*> typed[] = {{"Ad", "Deniz"},
                                                         {"Soyad", "Ak"},
                                                         {"Kullanıcı Adı", "deniz.ak"},
                                                         {"Email", "deniz@ornek.com"}};
    for (const auto& [label, text] : typed) {
        for (AppFormField* field : window->findChildren<AppFormField*>()) {
            if (field->isVisibleTo(window) && field->label() == QString::fromUtf8(label)) {
                field->setText(QString::fromUtf8(text));
            }
        }
    }
    if (!pressFirst(window, QStringLiteral("submitButton"))) {
        return false;
    }
    return turnUntil([window] {
        return window->findChild<QWidget*>(QStringLiteral("generatedPassword")) != nullptr;
    });
}

// Brings the page to the named face by working its own controls, starting from the loaded list.
// The names are tried in groups: terminal chips, single presses, faces that need several steps,
// and last the list itself. False means an unknown name or a widget that was not found; main turns
// that into exit code 2.
bool showFace(QWidget* window, RecordPage* page, const QString& face) {
    // The presses below start from the list, so it has to be there first. The result is not looked
    // at: if loading takes over ten seconds the search goes on, and a missing button then makes it
    // fail.
    turnUntil([page] { return page->face() == RecordPage::Face::List && !page->isFirstLoad(); });
    settle();
    // Faces opened by pressing the first shown button of that name.
    static const std::pair<const char*, const char*> kPressed[] = {
        {"create", "newRecordButton"},
        {"update", "editButton"},
        {"delete", "deleteButton"},
        {"customer-update", "customerEdit"},
        {"customer-delete", "customerDelete"},
        {"screens", "screenAccessButton"},
        {"corporations", "corporationRolesButton"},
        {"clone", "cloneButton"},
        {"deactivate", "deactivateButton"},
        {"folders", "reportFolderRolesButton"},
        {"terminate", "terminateButton"},
        {"folders-failed", "reportFolderRolesButton"},
        {"duplicates", "ledgerDuplicateCheck"},
        {"filters", "ledgerShowFilters"},
        {"stock-update", "inventoryItemEdit"},
        {"movements", "inventoryItemMovements"},
        {"site-update", "siteCardEdit"},
        {"site-delete", "siteCardDelete"},
        {"category-update", "categoryCardEdit"},
        {"category-filters", "categoryFilterToggle"},
        {"post-filters", "postFilterToggle"},
        {"post-update", "postCardEdit"},
        {"parameter-update", "parameterCardEdit"},
    };
    // Terminal chips: the status dialog and the user sheet, once they have loaded.
    static const std::pair<const char*, const char*> kChips[] = {{"status", "statusChip"},
                                                                 {"users", "usersChip"}};
    // Chips are sought as plain widgets, since firstButton finds nothing but QAbstractButton, and
    // are pressed with mouse events instead of click().
    for (const auto& [name, chip] : kChips) {
        if (face == QLatin1String(name)) {
            QWidget* tapped = nullptr;
            for (QWidget* candidate : window->findChildren<QWidget*>(QString::fromLatin1(chip))) {
                if (candidate->isVisibleTo(window)) {
                    tapped = candidate;
                    break;
                }
            }
            if (!tapped) {
                return false;
            }
            // The middle of the chip in its own coordinates, 40,12 for one of 80 by 24, then the
            // same point on the screen; a mouse event carries both.
            const QPointF centre = QRectF(tapped->rect()).center();
            const QPointF global = tapped->mapToGlobal(centre);
            // The press lists the left button among those held and the release below lists none,
            // because Qt reports the state after the event. sendEvent delivers before it returns,
            // so both events can live on the stack.
            QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(tapped, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(tapped, &release);
            settle();
            // The pause before this gives the dialog time to put up its progress indicator; asked
            // straight away, the condition could hold before loading had begun. A second pause
            // afterwards lets the loaded content lay itself out.
            turnUntil([window] {
                return !window->findChild<QWidget*>(QStringLiteral("progressIndicator"));
            });
            settle();
            return true;
        }
    }
    // Names are unique in the table, so the first match decides and the function returns from
    // inside it. Faces whose content comes later than the press get a wait of their own below.
    for (const auto& [name, button] : kPressed) {
        if (face == QLatin1String(name)) {
            if (!pressFirst(window, QString::fromLatin1(button))) {
                return false;
            }
            // The rows may come after the dialog, and a picture taken too early would lack them.
            // If none comes within ten seconds the face still counts as shown.
            if (face == QLatin1String("movements")) {
                turnUntil([window] {
                    return window->findChild<QWidget*>(QStringLiteral("stockMovementRow")) != nullptr;
                });
                settle();
            }
            if (face == QLatin1String("duplicates")) {
                turnUntil([window] {
                    return window->findChild<QWidget*>(QStringLiteral("duplicateLine")) != nullptr;
                });
                settle();
            }
            // Presses the same button as folders; what differs is the reply main scripts for it.
            // With --server nothing is scripted, so the outcome is up to that server.
            if (face == QLatin1String("folders-failed")) {
                // The read is retried before the dialog gives up.
                turnUntil([window] {
                    return firstButton(window, QStringLiteral("roleDialogClose")) != nullptr;
                }, 30000);
                settle();
            }
            return true;
        }
    }
    if (face == QLatin1String("password")) {
        return showGeneratedPassword(window);
    }
    if (face == QLatin1String("post-range")) {
        // Two steps: the filter panel is opened first, and the range field's own button then opens
        // the picker.
        if (!pressFirst(window, QStringLiteral("postFilterToggle"))) {
            return false;
        }
        settle();
        auto* range = window->findChild<DateField*>(QStringLiteral("postRangeField"));
        if (!range) {
            return false;
        }
        range->pickButton()->click();
        settle();
        return true;
    }
    if (face == QLatin1String("roles")) {
        if (!pressFirst(window, QStringLiteral("businessRolesButton"))) {
            return false;
        }
        // The dialog reads the user's present roles before it shows them;
        // the first business held is opened to show its modules.
        AppExpansionTile* tile = nullptr;
        // The lambda captures `tile` by reference, so the pointer found by the last check is the
        // one expanded afterwards. When ten seconds pass without it, the dialog stays as it is and
        // the face still counts as reached.
        turnUntil([&] {
            tile = window->findChild<AppExpansionTile*>(QStringLiteral("businessTile_b-kadikoy"));
            return tile != nullptr;
        });
        if (tile) {
            tile->setExpanded(true);
            settle();
        }
        return true;
    }
    // The list needs no press. Any other name that got this far is unknown.
    return face == QLatin1String("list");
}

}  // namespace

// Sets things up in an order that later steps lean on: settings and theme, the server address,
// then session, boxes, services and controllers, and the page last. Returns 0 after a saved
// picture, 1 when it cannot be written, 2 when the face cannot be shown, and otherwise the event
// loop's own result.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velkora_records_harness"));
    QCommandLineParser parser;
    parser.addHelpOption();
    // An unknown page name is not refused: the chain of branches below ends in the corporations
    // page, which is also the default. An unknown face is refused, later, by showFace.
    const QCommandLineOption pageOption(
        QStringLiteral("page"),
        QStringLiteral("corporations, businesses, users, employees, punches, pdks-settings, "
                       "pdks-devices, customers, ledger, expense-categories, stock, sites, "
                       "site-categories, posts or site-parameters."),
        QStringLiteral("name"), QStringLiteral("corporations"));
    const QCommandLineOption faceOption(
        QStringLiteral("face"),
        QStringLiteral("list, create, update, delete, screens, corporations, roles, "
                       "clone, password, deactivate, folders, folders-failed, terminate, status, "
                       "users, customer-update, customer-delete, duplicates, filters, "
                       "stock-update, movements, site-update, site-delete, category-update or "
                       "category-filters, post-filters, post-range, post-update, "
                       "parameter-update."),
        QStringLiteral("face"), QStringLiteral("list"));
    // The value is compared with light alone, so a misspelt mode gives the dark theme.
    const QCommandLineOption themeOption(QStringLiteral("theme"), QStringLiteral("dark or light."),
                                         QStringLiteral("mode"), QStringLiteral("dark"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Window size."),
                                        QStringLiteral("WxH"), QStringLiteral("1280x800"));
    const QCommandLineOption serverOption(QStringLiteral("server"),
                                          QStringLiteral("A running application server."),
                                          QStringLiteral("url"));
    const QCommandLineOption shotOption(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the window as a PNG and quit."),
                                        QStringLiteral("file"));
    parser.addOptions({pageOption, faceOption, themeOption, sizeOption, serverOption, shotOption});
    // Ends the program itself for --help or for an option it does not know.
    parser.process(app);
    AppFonts::ensureLoaded();

    // Filled before the controllers are initialised, for they are handed this box: the theme
    // follows the command line and the run is muted.
    MemorySettingsBox settings;
    settings.put(QString::fromLatin1(SettingsKeys::kIsDarkTheme),
                 parser.value(themeOption) != QLatin1String("light"));
    settings.put(QString::fromLatin1(SettingsKeys::kIsSoundMuted), true);
    ThemeController theme(&settings);
    theme.onInit();
    SoundService sounds(&settings);
    sounds.onInit();
    // Asked of the controller after onInit rather than of the option, so the installed theme and
    // the controller's state agree.
    installAppTheme(theme.isDark() ? getAppTheme() : getAppLightTheme());
    FormWheelGuard::install();
    const bool screenshot = parser.isSet(shotOption);
    // Zero for a picture, one for use by hand. The pauses in showFace are of fixed length, and an
    // animation at full speed could be caught half way by the screenshot.
    AnimationTimeScale::set(screenshot ? 0 : 1);

    // Declared ahead of the window and kept to the end of main, so the in-process server outlives
    // the page that talks to it. It stays null with --server, where none of the replies below are
    // scripted either.
    std::unique_ptr<TestAppServer> local;
    if (parser.isSet(serverOption)) {
        AppConfig::setBaseUrl(parser.value(serverOption));
    } else {
        local = std::make_unique<TestAppServer>();
        local->seedAll(DevSeed::loadCollections(DevSeed::folder()));
        AppConfig::setBaseUrl(QString::fromStdString(local->baseUrl()));
        // The first user's present roles, for the role dialogs; unreadable for
        // the folder dialog's failure face.
        if (parser.value(faceOption) == QLatin1String("folders-failed")) {
            // An error status and not an empty list: the empty list would be a successful answer,
            // and the failure face would not come up.
            local->script("GET", "/users/u-elif-aydin/group-paths",
                          ScriptedResponse::json(503, Json::object()), 4);
        } else {
            // Two module roles in the first business, a role without a module part in the second,
            // and two report folders, so the business and the folder dialog both have something to
            // show. The reply belongs to this one user's address; other users get what the server
            // holds.
            local->script("GET", "/users/u-elif-aydin/group-paths",
                          ScriptedResponse::json(200, Json{"/BUSINESS_b-kadikoy/StockManager/Admin",
                                                           "/BUSINESS_b-kadikoy/FinanceManager/Viewer",
                                                           "/BUSINESS_b-bodrum/Admin",
                                                           "/REPORTFOLDER_rf-finans/Editor",
                                                           "/REPORTFOLDER_rf-satis/Viewer"}),
                          4);
        }
        // One group of two entries, enough for the duplicateLine that showFace waits for.
        local->script("GET", "/business-revenue-tracking/potential-duplicates",
                      ScriptedResponse::json(
                          200, Json::array({Json{{"vendorName", "Örnek Market"},
                                                 {"amount", 1180.0},
                                                 {"entries", Json::array({Json{{"id", "rt-gider-market"}},
                                                                          Json{{"id", "rt-gider-market-2"}}})}}})),
                      4);
        // The movements of the first stock item, which the server keeps apart.
        local->script("GET", "/inventory-item/it-deterjan/movements",
                      ScriptedResponse::json(
                          200, Json::array({Json{{"type", "OUT"}, {"quantity", 2}, {"balanceAfter", 0},
                                                 {"reason", "Mutfak kullanımı"},
                                                 {"createTime", "2024-07-09T16:20:00.000"}},
                                            Json{{"type", "RESERVE"}, {"quantity", 1}, {"balanceAfter", 2},
                                                 {"createTime", "2024-07-08T12:00:00.000"}},
                                            Json{{"type", "ADJUST_OUT"}, {"quantity", 0.5},
                                                 {"balanceAfter", 2}, {"reason", "Sayım farkı"},
                                                 {"createTime", "2024-07-05T18:05:00.000"}},
                                            Json{{"type", "IN"}, {"quantity", 4}, {"balanceAfter", 2.5},
                                                 {"reason", "Merkez depodan"},
                                                 {"createTime", "2024-07-01T09:40:00.000"}}})),
                      4);
        // The server answers a new user with its id alone.
        local->script("POST", "/users", ScriptedResponse::text(200, "u-yeni"));
    }

    Registry& registry = Registry::global();
    // The plain pointer is kept because ownership moves to the registry a few lines on, while main
    // goes on using the session for the lists and the pages. It is valid until registry.clear().
    auto* session = new HarnessSession;
    session->selectedCorporation.set(QStringLiteral("c-anadolu"));
    // The same id as the business whose boxes openHarnessBoxes opens and whose tile the roles face
    // expands; change one and the others must follow.
    session->businessId = QStringLiteral("b-kadikoy");
    registry.put<HarnessSession>(std::unique_ptr<HarnessSession>(session));
    // The three interfaces resolve to the one session object, so code asking for any of them sees
    // the same selection.
    registry.alias<SessionContext, HarnessSession>();
    registry.alias<SessionScope, HarnessSession>();
    registry.alias<SessionCorporations, HarnessSession>();
    registry.put<ServerConnectivityService>(std::make_unique<ServerConnectivityService>());

    // A folder of this run's own, removed by Qt when the object is destroyed, so stored boxes do
    // not carry over into the next run.
    QTemporaryDir folder;
    MemorySecureStore secureStore;
    auto& boxes = registry.put<QuorvRegistry>(
        std::make_unique<QuorvRegistry>(secureStore, folder.path().toStdString()));
    bool opened = false;
    // The returned task is let go, and `opened` is how main learns of its end. This comes before
    // the services and controllers are made, so that they start with the boxes open.
    openHarnessBoxes(&boxes, &opened);
    turnUntil([&opened] { return opened; });

    // From here the pattern is service first, then the controller built on it. put() hands back a
    // reference that a later constructor takes, so a registration cannot move above the one it
    // draws on.
    auto& corporationService =
        registry.put<CorporationService>(std::make_unique<CorporationService>());
    auto& businessService = registry.put<BusinessService>(std::make_unique<BusinessService>());
    auto& hourService =
        registry.put<BusinessRevenueHourService>(std::make_unique<BusinessRevenueHourService>());
    auto& corporations = registry.put<CorporationController>(
        std::make_unique<CorporationController>(corporationService));
    auto& businesses = registry.put<BusinessController>(
        std::make_unique<BusinessController>(businessService, hourService));
    auto& userService = registry.put<UserService>(std::make_unique<UserService>());
    auto& users = registry.put<UserController>(
        std::make_unique<UserController>(userService, std::make_unique<HarnessAdmin>()));
    auto& employeeService = registry.put<EmployeeService>(std::make_unique<EmployeeService>());
    auto& employees = registry.put<EmployeeController>(
        std::make_unique<EmployeeController>(employeeService));
    auto& punchService =
        registry.put<AttendanceLogService>(std::make_unique<AttendanceLogService>());
    // Takes the employee service as well, so employees have to be registered before punches.
    auto& punches = registry.put<AttendanceLogController>(
        std::make_unique<AttendanceLogController>(punchService, employeeService));
    auto& settingService = registry.put<PdksSettingService>(std::make_unique<PdksSettingService>());
    auto& pdksSettings = registry.put<PdksSettingController>(
        std::make_unique<PdksSettingController>(settingService));
    auto& deviceService = registry.put<PdksDeviceService>(std::make_unique<PdksDeviceService>());
    auto& pdksDevices = registry.put<PdksDeviceController>(
        std::make_unique<PdksDeviceController>(deviceService));
    auto& roleService =
        registry.put<EmployeeDeviceRoleService>(std::make_unique<EmployeeDeviceRoleService>());
    // No reference is kept to this controller or the report folder one, as main passes neither to
    // a page; they are there to be looked up in the registry.
    registry.put<EmployeeDeviceRoleController>(
        std::make_unique<EmployeeDeviceRoleController>(roleService));
    auto& reportFolderService =
        registry.put<ReportFolderService>(std::make_unique<ReportFolderService>());
    registry.put<ReportFolderController>(
        std::make_unique<ReportFolderController>(reportFolderService));
    auto& customerService = registry.put<CustomerService>(std::make_unique<CustomerService>());
    auto& customers = registry.put<CustomerController>(
        std::make_unique<CustomerController>(customerService));
    auto& ledgerService = registry.put<BusinessRevenueTrackingService>(
        std::make_unique<BusinessRevenueTrackingService>());
    auto& ledger = registry.put<BusinessRevenueTrackingController>(
        std::make_unique<BusinessRevenueTrackingController>(ledgerService));
    auto& categoryService =
        registry.put<ExpenseCategoryService>(std::make_unique<ExpenseCategoryService>());
    auto& expenseCategories = registry.put<ExpenseCategoryController>(
        std::make_unique<ExpenseCategoryController>(categoryService));
    auto& itemService = registry.put<InventoryItemService>(std::make_unique<InventoryItemService>());
    auto& stockItems = registry.put<InventoryItemController>(
        std::make_unique<InventoryItemController>(itemService));
    // The controllers of this last group are built without arguments, so no service is handed to
    // them. Their services are registered first, to be in place for a lookup by type.
    registry.put<SiteConfigService>(std::make_unique<SiteConfigService>());
    registry.put<SiteCategoryService>(std::make_unique<SiteCategoryService>());
    auto& sites = registry.put<SiteConfigController>(std::make_unique<SiteConfigController>());
    auto& siteCategories =
        registry.put<SiteCategoryController>(std::make_unique<SiteCategoryController>());
    registry.put<PostService>(std::make_unique<PostService>());
    registry.put<PostController>(std::make_unique<PostController>());
    registry.put<SiteParameterService>(std::make_unique<SiteParameterService>());
    auto& siteParameters =
        registry.put<SiteParameterController>(std::make_unique<SiteParameterController>());
    bool listed = false;
    // Waited for before a page is built, so the business page starts with both lists filled.
    listHarnessCorporations(&corporationService, session, &listed);
    turnUntil([&listed] { return listed; });

    QWidget window;
    window.setWindowTitle(QStringLiteral("Velkora: kayıt sayfaları"));
    // Split at the x, 1280x800 gives 1280 and 800. A missing part reads as an empty string and
    // toInt() makes 0 of that, as it does of text, so 1280 alone asks for a height of 0 and Qt
    // holds the window at its minimum.
    const QStringList size = parser.value(sizeOption).split(QLatin1Char('x'));
    window.resize(size.value(0).toInt(), size.value(1).toInt());
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString pageName = parser.value(pageOption);
    // The branches create the page without a parent; adding it to the window's layout makes the
    // window its owner.
    RecordPage* page = nullptr;
    if (pageName == QLatin1String("businesses")) {
        page = new BusinessCrudPage(businesses, *session);
    } else if (pageName == QLatin1String("employees")) {
        // The role section names terminals from the list the terminal page loaded.
        bool devicesListed = false;
        loadHarnessDevices(&pdksDevices, &devicesListed);
        turnUntil([&devicesListed] { return devicesListed; });
        page = new EmployeeCrudPage(employees, *session);
    } else if (pageName == QLatin1String("punches")) {
        page = new AttendanceLogScreen(punches);
    } else if (pageName == QLatin1String("pdks-settings")) {
        page = new PdksSettingScreen(pdksSettings);
    } else if (pageName == QLatin1String("pdks-devices")) {
        page = new PdksDeviceScreen(pdksDevices, *session);
    } else if (pageName == QLatin1String("customers")) {
        page = new CustomerPage(customers);
    } else if (pageName == QLatin1String("ledger")) {
        // One entry waits in the journal, as an offline edit leaves it.
        LocalCommand::Fields waiting;
        // The command carries the id of the ledger entry it changes, and its data holds that id
        // and no changed field. Business and author are the session's own.
        waiting.id = QStringLiteral("rt-gider-kira");
        waiting.entityType = QStringLiteral("BusinessRevenueTracking");
        waiting.action = QStringLiteral("UPDATE");
        waiting.data = Json{{"id", "rt-gider-kira"}};
        waiting.timestamp = DateTime::now();
        waiting.businessId = session->businessId;
        waiting.authorId = QStringLiteral("harness");
        // The box name is scoped to the business, so the command lands among that business's own.
        // It is added before the page is built, to be there from the first load.
        boxes.store()
            .box<LocalCommand>(boxes.businessScopedName(QStringLiteral("sync_journal"))
                                   .toStdString())
            .add(LocalCommand::create(std::move(waiting)));
        page = new BusinessRevenueTrackingCrudPage(ledger, categoryService, hourService);
    } else if (pageName == QLatin1String("expense-categories")) {
        page = new ExpenseCategoryCrudPage(expenseCategories);
    } else if (pageName == QLatin1String("stock")) {
        page = new InventoryItemPage(stockItems, itemService);
    } else if (pageName == QLatin1String("sites")) {
        page = new SiteConfigCrudPage(sites);
    } else if (pageName == QLatin1String("site-categories")) {
        page = new SiteCategoryCrudPage(siteCategories);
    } else if (pageName == QLatin1String("posts")) {
        page = new PostCrudPage([] { return true; });
    } else if (pageName == QLatin1String("site-parameters")) {
        // The parameters of the first site, as once chosen in the filter.
        siteParameters.selectedSiteId.set(QStringLiteral("6b1f0c52-8f0e-4d7a-9a51-1c2e3f4a5b61"));
        // The site is set ahead of the constructor, so the page starts with one chosen.
        page = new SiteParameterCrudPage(siteParameters);
    } else if (pageName == QLatin1String("users")) {
        page = new UserCrudPage(users);
    } else {
        page = new CorporationCrudPage(corporations);
    }
    layout->addWidget(page);
    window.show();

    // A face that belongs to another page ends here too, when its button is not found.
    if (!showFace(&window, page, parser.value(faceOption))) {
        QTextStream(stderr) << "velkora_records_harness: cannot show that face\n";
        return 2;
    }
    if (!screenshot) {
        return app.exec();
    }
    settle();
    // grab() draws this window with its child widgets, so a dialog is in the picture when it is a
    // child inside the window. save() takes the format from the file's suffix; a name without one
    // cannot be written and ends in code 1.
    if (!window.grab().save(parser.value(shotOption))) {
        QTextStream(stderr) << "velkora_records_harness: cannot write the screenshot\n";
        return 1;
    }
    // The page was given references to controllers and services that the registry owns, so it goes
    // first. Left to the window, it would be destroyed at the end of main, after they had gone.
    // Deleting it also takes it out of the window's children, so it is not deleted twice.
    delete page;
    // Releases the boxes, services and session while the temporary folder, the secure store and
    // the server, locals of main, still exist. The `session` pointer must not be used after this.
    registry.clear();
    return 0;
}
