#pragma once

#include <QCoroTask>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "widgets/admin/admin_dialog.h"

class AppButton;
class AppFormField;
class ElidedLabel;
class QStackedWidget;
class QTabBar;
class MediaLibraryTile;

// The picture chooser of the content screens for one site: files uploaded to
// the site's image store, an address typed in, or pictures the site already
// holds. Closes with the chosen addresses (a QStringList), or with nothing.
class MediaLibraryDialog : public AdminDialog {
    Q_OBJECT

public:
    enum Tab { UploadTab = 0, UrlTab = 1, LibraryTab = 2 };
    static constexpr int kMinContentWidth = 300;
    static constexpr int kMaxContentWidth = 600;
    static constexpr int kContentHeight = 480;

    explicit MediaLibraryDialog(QString siteId, QWidget* parent = nullptr);
    ~MediaLibraryDialog() override;

    // The chosen addresses, never empty; nothing when closed without a choice.
    static QCoro::Task<std::optional<QStringList>> show(QWidget* context, QString siteId);

    // The last path segment of `url`, its escapes decoded; the whole text when
    // it has no segment, does not parse or holds a broken escape.
    static QString fileNameFromUrl(const QString& url);

    QTabBar* tabs() const { return m_tabs; }
    bool isLoading() const { return m_loading; }
    QStringList library() const { return m_library; }
    QStringList selection() const { return m_selection; }
    AppFormField* urlField() const { return m_url; }
    ElidedLabel* urlError() const { return m_urlError; }
    AppButton* insertButton() const { return m_insert; }
    // The library's tiles in list order.
    QList<MediaLibraryTile*> tiles() const { return m_tiles; }

    QCoro::Task<> loadLibrary();
    QCoro::Task<> uploadFiles();
    void submitUrl();
    void toggleSelection(const QString& url);

private:
    QWidget* buildUploadTab();
    QWidget* buildUrlTab();
    QWidget* buildLibraryTab();
    void refreshLibrary();
    void refreshSelection();
    void insert(const QStringList& urls);

    QString m_siteId;
    QStringList m_library;
    QStringList m_selection;
    bool m_loading = true;
    uint64_t m_loadGeneration = 0;

    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    AppFormField* m_url = nullptr;
    ElidedLabel* m_urlError = nullptr;
    QStackedWidget* m_libraryStates = nullptr;
    QWidget* m_grid = nullptr;
    QList<MediaLibraryTile*> m_tiles;
    AppButton* m_insert = nullptr;
};

// One picture of the library: the picture, its selection frame and badge,
// and its file name under it. A tap toggles it.
class MediaLibraryTile : public QWidget {
    Q_OBJECT

public:
    MediaLibraryTile(const QString& url, QWidget* parent = nullptr);

    QString url() const { return m_url; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    class NetworkImage* picture() const {
        return m_picture;
    }
    ElidedLabel* nameLabel() const { return m_name; }

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect pictureRect() const;

    QString m_url;
    bool m_selected = false;
    bool m_started = false;
    class NetworkImage* m_picture;
    ElidedLabel* m_name;
    QWidget* m_overlay;
};
