/*
 * Translates leave codes into Turkish labels and lists the codes a user may pick. A code is
 * cleaned and looked up in a fixed table first, and only when the table lacks it is a readable
 * text built from the code itself. The table is wider than the offered list: YILLIK_IZIN,
 * ISTIRAHAT and MAZERET_IZNI have labels but are not offered.
 */
#include "models/personnel/leave_types.h"

#include <QHash>
#include <QRegularExpression>

namespace {

const QHash<QString, QString>& leaveLabels() {
    // Keys must be upper case, since the lookup upper-cases the code before searching. Two codes
    // may share a label, as ANNUAL and YILLIK_IZIN do, so a label cannot be turned back into its
    // code.
    static const QHash<QString, QString> labels{
        {QStringLiteral("ANNUAL"), QStringLiteral("Yıllık İzin")},
        {QStringLiteral("SICK"), QStringLiteral("Hastalık İzni")},
        {QStringLiteral("EXCUSED"), QStringLiteral("Mazeret İzni")},
        {QStringLiteral("UCRETSIZ_IZIN"), QStringLiteral("Ücretsiz İzin")},
        {QStringLiteral("SAATLIK_IZIN"), QStringLiteral("Saatlik İzin")},
        {QStringLiteral("EVLILIK_IZNI"), QStringLiteral("Evlilik İzni")},
        {QStringLiteral("ASKERLIK_IZNI"), QStringLiteral("Askerlik İzni")},
        {QStringLiteral("RESMI_TATIL"), QStringLiteral("Resmi Tatil")},
        {QStringLiteral("IDARI_IZIN"), QStringLiteral("İdari İzin")},
        {QStringLiteral("HAFTA_TATILI"), QStringLiteral("Hafta Tatili")},
        {QStringLiteral("YILLIK_IZIN"), QStringLiteral("Yıllık İzin")},
        {QStringLiteral("ISTIRAHAT"), QStringLiteral("Hastalık İzni")},
        {QStringLiteral("MAZERET_IZNI"), QStringLiteral("Mazeret İzni")},
    };
    return labels;
}

QString humanize(const QString& text) {
    static const QRegularExpression kSeparators(QStringLiteral("[_\\s]+"));
    QStringList words;
    // Runs of underscores and blanks count as one separator and empty pieces are dropped:
    // "_half__DAY" gives "half" and "DAY", then "Half Day".
    for (const QString& piece : text.split(kSeparators, Qt::SkipEmptyParts)) {
        words << QString(piece.left(1).toUpper() + piece.mid(1).toLower());
    }
    return words.join(u' ');
}

}  // namespace

const QStringList& offeredLeaveTypes() {
    static const QStringList codes{
        QStringLiteral("ANNUAL"),        QStringLiteral("SICK"),
        QStringLiteral("EXCUSED"),       QStringLiteral("UCRETSIZ_IZIN"),
        QStringLiteral("SAATLIK_IZIN"),  QStringLiteral("EVLILIK_IZNI"),
        QStringLiteral("ASKERLIK_IZNI"), QStringLiteral("RESMI_TATIL"),
        QStringLiteral("IDARI_IZIN"),    QStringLiteral("HAFTA_TATILI"),
    };
    return codes;
}

QString leaveTypeLabel(const std::optional<QString>& code, const QString& emptyLabel) {
    const QString trimmed = code.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) {
        return emptyLabel;
    }
    const auto hit = leaveLabels().constFind(trimmed.toUpper());
    // The original spelling, not the upper-cased one, goes to humanize, which sets the case of
    // each word itself.
    return hit != leaveLabels().constEnd() ? *hit : humanize(trimmed);
}
