/*
 * Collects a download address and its options and turns them into a request, which is the dialog's
 * answer. Each edit of the address updates the remembered text, may suggest a file name and then
 * refreshes which option rows are visible. One test, a ticked box or a video site address, decides
 * both which rows show and whether a quality is sent. Submitting validates first and closes only
 * when the address passes.
 */
#include "widgets/media/add_download_job_dialog.h"

#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "models/media/media_visibility.h"
#include "widgets/admin/focus_hint.h"
#include "widgets/app_form_field.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/core/themed_label.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/media/media_glyphs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A "%" that starts no escape of two hex digits.
const QRegularExpression& downloadStrayPercent() {
    static const QRegularExpression stray(uR"(%(?![0-9A-Fa-f]{2}))"_qs);
    return stray;
}

// The segment percent-decoded, or unchanged when that fails: every "%" must
// start an escape of two hex digits, and the bytes must be UTF-8.
QString downloadSegmentDecoded(const QString& segment) {
    // Checked first because fromPercentEncoding() does not report malformed escapes: "%zz.zip"
    // comes back as typed.
    if (downloadStrayPercent().match(segment).hasMatch()) {
        return segment;
    }
    // Well-formed escapes can still hold bytes that are not UTF-8, such as "%FF"; the decoder's
    // error flag catches these. Stateless makes a sequence cut off at the end count as an error
    // too, instead of waiting for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(QByteArray::fromPercentEncoding(segment.toUtf8()));
    return utf8.hasError() ? segment : decoded;
}

const QString kVideoDomain = QStringLiteral("youtube.com");
const QString kVideoShortDomain = QStringLiteral("youtu.be");

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Callers add their widgets through the holder's layout(). Hiding the holder hides a caption and
// its control together, which refresh() relies on.
QWidget* column(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return holder;
}

}  // namespace

const QString AddDownloadJobDialog::kSampleUrl = QStringLiteral("https://ornek.com/dosya.zip");

// The configured connection count is brought into the slider's range, so 0 becomes 1 and 40
// becomes 16. It is read from m_info after the move, which works because m_info is declared before
// m_connections and so is initialised first.
AddDownloadJobDialog::AddDownloadJobDialog(DownloadSettingsInfo info, QWidget* parent)
    : AdminDialog(QStringLiteral("İndirme ekle"), kWidth, false, parent)
    , m_info(std::move(info))
    , m_connections(int(std::clamp<int64_t>(m_info.settings.connectionsPerDownload, 1,
                                            kMaxConnections))) {
    setObjectName(QStringLiteral("addDownloadJobDialog"));
    content()->setSpacing(10);
    content()->addWidget(new ElidedLabel(
        QStringLiteral("Doğrudan bir dosya bağlantısı yapıştırın. Dosya sunucuda indirilir ve "
                       "Dosya Kütüphanesi'ne eklenir. Range isteklerini destekleyen indirmeler "
                       "otomatik olarak paralel parçalara bölünür."),
        AppTextStyles::bodySm(), 0));

    AppFormFieldOptions addressOptions;
    addressOptions.keyboardType = Qt::ImhUrlCharactersOnly;
    // The validator trims just as submit() does, so blanks around a pasted address do not make it
    // invalid.
    addressOptions.validator = [](const QString& text) -> std::optional<QString> {
        if (isValidAddress(text.trimmed())) {
            return std::nullopt;
        }
        return QStringLiteral("Geçerli bir URL girin, örn. ") + kSampleUrl;
    };
    m_address = new AppFormField(nullptr, QStringLiteral("Dosya URL'si"), addressOptions);
    m_address->setObjectName(QStringLiteral("downloadAddress"));
    FocusHint::attach(m_address->lineEdit(), kSampleUrl);
    connect(m_address->lineEdit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { addressChanged(text); });
    connect(m_address->lineEdit(), &QLineEdit::returnPressed, this, [this] { submit(); });
    content()->addWidget(m_address);

    m_name = new AppFormField(nullptr, QStringLiteral("Dosya adı (opsiyonel)"));
    m_name->setObjectName(QStringLiteral("downloadName"));
    FocusHint::attach(m_name->lineEdit(), QStringLiteral("Otomatik belirlenecek"));
    // Only the user's own typing stops the guessing; the guess itself uses setText.
    connect(m_name->lineEdit(), &QLineEdit::textEdited, this, [this] { m_typedName = true; });
    content()->addWidget(m_name);

    m_force = new QCheckBox(QStringLiteral("yt-dlp ile indir (video/ses siteleri)"), this);
    m_force->setObjectName(QStringLiteral("downloadForceYtdlp"));
    // refresh() touches widgets created further down, so it must not run until the constructor has
    // built them all; this signal comes only from later toggles.
    connect(m_force, &QCheckBox::toggled, this, [this] { refresh(); });
    content()->addWidget(m_force);

    m_recognised = new QWidget(this);
    m_recognised->setObjectName(QStringLiteral("downloadRecognised"));
    auto* recognisedRow = new QHBoxLayout(m_recognised);
    recognisedRow->setContentsMargins(0, 0, 0, 0);
    recognisedRow->setSpacing(8);
    recognisedRow->addWidget(
        new ThemedGlyph(MediaGlyphs::kVideo, 18, [] { return AppTokens::accentReadable(); }), 0,
        Qt::AlignTop);
    recognisedRow->addWidget(
        new ThemedLabel(QStringLiteral("YouTube linki algılandı; video yt-dlp ile indirilecek "
                                       "(gerekiyorsa sunucuda otomatik olarak kurulur)."),
                        [] { return AppTextStyles::bodySm().withColor(AppTokens::accentReadable()); }),
        1);
    content()->addWidget(m_recognised);

    m_qualityRow = column(this);
    m_qualityRow->layout()->addWidget(caption(QStringLiteral("Kalite"), m_qualityRow));
    m_quality = new QComboBox(m_qualityRow);
    m_quality->setObjectName(QStringLiteral("downloadQuality"));
    std::vector<YtdlpQualityOption> qualities = m_info.qualities;
    // An empty list from the server still gets one entry, so the box has a selection and submit()
    // has a key to send.
    if (qualities.empty()) {
        qualities.push_back({QStringLiteral("BEST"), QStringLiteral("En iyi kalite")});
    }
    for (const YtdlpQualityOption& option : qualities) {
        m_quality->addItem(option.label, option.key);
    }
    // "BEST" when the server offers it; otherwise its first choice.
    m_quality->setCurrentIndex(std::max(0, m_quality->findData(QStringLiteral("BEST"))));
    m_qualityRow->layout()->addWidget(m_quality);
    content()->addWidget(m_qualityRow);

    auto* visibilityRow = column(this);
    visibilityRow->layout()->addWidget(caption(QStringLiteral("Görünürlük"), visibilityRow));
    m_visibility = new QComboBox(visibilityRow);
    m_visibility->setObjectName(QStringLiteral("downloadVisibility"));
    for (const QString& value : MediaVisibility::all()) {
        m_visibility->addItem(MediaVisibility::label(value), value);
    }
    visibilityRow->layout()->addWidget(m_visibility);
    content()->addWidget(visibilityRow);

    m_connectionsRow = column(this);
    m_connectionsLabel = caption(QString(), m_connectionsRow);
    m_connectionsLabel->setObjectName(QStringLiteral("downloadConnectionsLabel"));
    m_connectionsRow->layout()->addWidget(m_connectionsLabel);
    m_slider = new QSlider(Qt::Horizontal, m_connectionsRow);
    m_slider->setObjectName(QStringLiteral("downloadConnections"));
    m_slider->setRange(1, kMaxConnections);
    m_slider->setPageStep(1);
    // Set before the signal is connected: the handler calls refresh(), which writes to the note
    // label that does not exist yet.
    m_slider->setValue(m_connections);
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        m_connections = value;
        refresh();
    });
    m_connectionsRow->layout()->addWidget(m_slider);
    m_connectionsNote = new ElidedLabel(QString(), AppTextStyles::bodySm(), 0);
    m_connectionsNote->setObjectName(QStringLiteral("downloadConnectionsNote"));
    m_connectionsRow->layout()->addWidget(m_connectionsNote);
    content()->addWidget(m_connectionsRow);

    auto* cancel = new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, [this] { dismiss(); });
    cancel->setObjectName(QStringLiteral("downloadCancel"));
    actions()->addWidget(cancel);
    auto* go = new AppPrimaryButton(QStringLiteral("İndir"), MediaGlyphs::kDownload, [this] { submit(); });
    go->setObjectName(QStringLiteral("downloadSubmit"));
    actions()->addWidget(go);

    // The first call fills the connection texts and hides the rows that do not apply to an empty
    // address.
    refresh();
    // Focus is requested from the event loop, after construction has finished. The line edit is
    // the timer's context, so the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_address->lineEdit(), [this] { m_address->lineEdit()->setFocus(); });
}

QCoro::Task<std::optional<AddDownloadJobRequest>> AddDownloadJobDialog::show(
    QWidget* context, DownloadSettingsInfo info) {
    const QVariant answer = co_await DialogHost::open(context, new AddDownloadJobDialog(std::move(info)));
    // An answer of any other type, including an empty one, means there is no request. Checking the
    // type keeps value() from returning a default-constructed request as if it had been submitted.
    if (answer.metaType() != QMetaType::fromType<AddDownloadJobRequest>()) {
        co_return std::nullopt;
    }
    co_return answer.value<AddDownloadJobRequest>();
}

// Reads the address remembered by addressChanged(), so that must be stored before anything asks
// this.
bool AddDownloadJobDialog::willUseYtdlp() const {
    return m_force->isChecked() || isVideoSiteAddress(m_lastAddress);
}

bool AddDownloadJobDialog::isValidAddress(const QString& trimmed) {
    if (trimmed.isEmpty()) {
        return false;
    }
    // A stray "%" ("%zz.zip") is a character of the address, not a fault in it.
    const QUrl url(QString(trimmed).replace(downloadStrayPercent(), u"%25"_qs), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") &&
           url.host().contains(u'.');
}

std::optional<QString> AddDownloadJobDialog::guessFileName(const QString& text) {
    const QString trimmed = text.trimmed();
    // Tolerant, so that a bad escape ("%zz") still parses; a half-typed
    // address ("htt") is no address to name a file after.
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty() || url.path().isEmpty()) {
        return std::nullopt;
    }
    // The last segment as typed: the parser would have rewritten a bad escape.
    QString address = trimmed.section(u'#', 0, 0).section(u'?', 0, 0);
    const qsizetype authority = address.indexOf(QStringLiteral("//"));
    // Starting past the "//" keeps its second slash from being taken for the start of the path.
    const qsizetype pathStart = address.indexOf(u'/', authority < 0 ? 0 : authority + 2);
    if (pathStart < 0) {
        return std::nullopt;
    }
    const QString segment = address.mid(pathStart).section(u'/', -1);
    if (segment.isEmpty()) {
        return std::nullopt;
    }
    return downloadSegmentDecoded(segment);
}

bool AddDownloadJobDialog::isVideoSiteAddress(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString host = url.isValid() ? url.host().toLower() : QString();
    // The dot in front of the domain matters: "m.youtube.com" matches but "notyoutube.com" does
    // not. The short domain matches only exactly. An invalid address leaves the host empty and
    // matches nothing.
    return host == kVideoDomain || host.endsWith(u'.' + kVideoDomain) || host == kVideoShortDomain;
}

void AddDownloadJobDialog::addressChanged(const QString& text) {
    m_lastAddress = text;
    // An error from an earlier submit is removed on the next edit; the address is validated again
    // only when submitted.
    if (m_address->errorText()) {
        m_address->clearValidation();
    }
    // Suggestions stop once the user has typed a name, and are skipped when yt-dlp would do the
    // download. When no name can be guessed, the previous suggestion stays in the field.
    if (!m_typedName && !m_force->isChecked() && !isVideoSiteAddress(text)) {
        if (const std::optional<QString> guess = guessFileName(text)) {
            m_name->setText(*guess);
        }
    }
    refresh();
}

void AddDownloadJobDialog::submit() {
    const QString address = m_address->text().trimmed();
    if (!m_address->validate()) {
        // The error text may change the height the form needs, so it is laid out again.
        relayout();
        return;
    }
    AddDownloadJobRequest request;
    request.url = address;
    request.connections = m_connections;
    // Quality is left unset for direct downloads. The connection count is sent in both cases, even
    // when its row is hidden.
    if (willUseYtdlp()) {
        request.quality = m_quality->currentData().toString();
    }
    const QString name = m_name->text().trimmed();
    if (!name.isEmpty()) {
        request.fileName = name;
    }
    request.visibility = m_visibility->currentData().toString();
    // A recognised video address with the box unticked goes out as "AUTO" together with a quality;
    // only the tick asks for "YTDLP" outright.
    request.engine = m_force->isChecked() ? QStringLiteral("YTDLP") : QStringLiteral("AUTO");
    dismiss(QVariant::fromValue(request));
}

// A direct address shows the connections row. A recognised video address shows the notice and the
// quality row. With the box ticked only the quality row remains, since the notice would tell users
// what they have just chosen themselves.
void AddDownloadJobDialog::refresh() {
    const bool video = willUseYtdlp();
    m_recognised->setVisible(video && !m_force->isChecked());
    m_qualityRow->setVisible(video);
    m_connectionsRow->setVisible(!video);
    const QString count = QString::number(m_connections);
    m_connectionsLabel->setText(QStringLiteral("Paralel parça sayısı: ") + count);
    m_connectionsNote->setText(QStringLiteral("Sunucu izin verdiğinde dosyayı ") + count +
                               QStringLiteral(" eşzamanlı bağlantıya böler; aksi halde teke düşer."));
    // Comes last, so the new layout takes in both the changed visibility and the changed texts.
    relayout();
}
