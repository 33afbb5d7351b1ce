/*
 * Judges a success answer by its content type and its body. File kinds must pass both a type check
 * and a look at the first bytes, while JSON and text calls accept an empty body and go mainly by
 * the type. The same answer then supplies the status and type for the console lines and the status
 * for the exception. The caller checks the status code beforehand, as nothing here does.
 */
#include "services/core/delivery_answer.h"

#include <QByteArrayView>

#include <string_view>

namespace {

QByteArray deliveryMediaType(const HResponse& answer) {
    // Parameters are cut off and case is dropped, so "Text/HTML; charset=utf-8" becomes
    // "text/html". The comparisons below rely on this lower-case form; a missing header gives an
    // empty type.
    return answer.header("Content-Type").split(';').first().trimmed().toLower();
}

bool deliveryIsJsonType(const QByteArray& type) {
    return type == "application/json" || type.endsWith("+json");
}

bool deliveryIsXmlType(const QByteArray& type) {
    return type.endsWith("/xml") || type.endsWith("+xml");
}

bool deliveryIsMarkupType(const QByteArray& type) {
    return type == "text/html" || deliveryIsXmlType(type);
}

// The body from its first sign, past a byte order mark and blanks.
QByteArrayView deliveryContentStart(const QByteArray& body) {
    // The view points into the body, which must outlive it.
    QByteArrayView view(body);
    if (view.startsWith("\xEF\xBB\xBF")) {
        view = view.sliced(3);
    }
    // The cast to uchar keeps bytes above 0x7F from turning negative before they are widened to a
    // character code.
    while (!view.isEmpty() && QChar::isSpace(uchar(view.front()))) {
        view = view.sliced(1);
    }
    return view;
}

bool deliveryStartsWithNoCase(QByteArrayView text, QByteArrayView start) {
    // Only the text is lowered, so the start passed in must already be lower case.
    return text.size() >= start.size() && text.first(start.size()).toByteArray().toLower() == start;
}

bool deliveryIsHtmlPage(const QByteArray& body) {
    const QByteArrayView start = deliveryContentStart(body);
    return deliveryStartsWithNoCase(start, "<!doctype html") ||
           deliveryStartsWithNoCase(start, "<html");
}

bool deliveryTypeFits(const QByteArray& type, DeliveryAnswer::Expect expect) {
    using Expect = DeliveryAnswer::Expect;
    // An untyped or generic answer says nothing about its kind, so the decision is left to the
    // first bytes.
    if (type.isEmpty() || type == "application/octet-stream") {
        return true;
    }
    switch (expect) {
        case Expect::Pdf:
            return type == "application/pdf" || type == "application/x-pdf";
        case Expect::OfficeDocument:
            return type == "application/zip" ||
                   type.startsWith("application/vnd.openxmlformats-officedocument.");
        case Expect::Csv:
            return type == "text/csv" || type == "application/csv" || type == "text/plain" ||
                   type == "application/vnd.ms-excel";
        case Expect::Xml:
            return deliveryIsXmlType(type);
        case Expect::Html:
            return type == "text/html" || type == "application/xhtml+xml";
        case Expect::File:
            // XHTML is refused here as well, because "application/xhtml+xml" ends with "+xml".
            return !deliveryIsMarkupType(type);
        case Expect::JsonBody:
        case Expect::TextBody:
            break;
    }
    // JSON and text calls end here, but isForeign decides those itself and does not ask this
    // function.
    return false;
}

bool deliveryBytesFit(const QByteArray& body, DeliveryAnswer::Expect expect) {
    using Expect = DeliveryAnswer::Expect;
    switch (expect) {
        case Expect::Pdf:
            return body.startsWith("%PDF");
        case Expect::OfficeDocument:
            return body.startsWith("PK\x03\x04");
        case Expect::Xml:
            // An HTML page also starts with '<', so it has to be ruled out separately for XML.
            return deliveryContentStart(body).startsWith('<') && !deliveryIsHtmlPage(body);
        case Expect::Html:
            return deliveryContentStart(body).startsWith('<');
        case Expect::Csv:
        case Expect::File:
            // These kinds have no signature to look for, so the bytes can only show that the body
            // is a page.
            return !deliveryIsHtmlPage(body);
        case Expect::JsonBody:
        case Expect::TextBody:
            break;
    }
    return false;
}

QString deliveryTypeText(const HResponse& answer) {
    const QByteArray type = answer.header("Content-Type");
    return type.isEmpty() ? QStringLiteral("türsüz") : QString::fromLatin1(type);
}

}  // namespace

DeliveryAnswer::Expect DeliveryAnswer::forFormat(const QString& format) {
    // Blanks and case do not matter: " xlsx " is read as XLSX and gives OfficeDocument.
    const QString name = format.trimmed().toUpper();
    if (name == u"PDF") {
        return Expect::Pdf;
    }
    if (name == u"XLSX" || name == u"DOCX" || name == u"PPTX") {
        return Expect::OfficeDocument;
    }
    if (name == u"CSV") {
        return Expect::Csv;
    }
    if (name == u"XML") {
        return Expect::Xml;
    }
    if (name == u"HTML") {
        return Expect::Html;
    }
    return Expect::File;
}

bool DeliveryAnswer::isForeign(const HResponse& answer, Expect expect) {
    if (expect != Expect::JsonBody && expect != Expect::TextBody) {
        // The empty check is needed on its own: an untyped empty body would pass both other tests
        // for CSV or File.
        return answer.body.isEmpty() || !deliveryTypeFits(deliveryMediaType(answer), expect) ||
               !deliveryBytesFit(answer.body, expect);
    }
    // A body of blanks alone counts as empty, and so as the server's own, whatever its content
    // type.
    const QByteArray body = answer.body.trimmed();
    if (body.isEmpty()) {
        return false;
    }
    const QByteArray type = deliveryMediaType(answer);
    if (expect == Expect::TextBody) {
        // The leading '<' is consulted only when there is no type. A body typed "text/plain" is
        // accepted even if it starts with one.
        return type.isEmpty() ? body.startsWith('<') : deliveryIsMarkupType(type);
    }
    if (!type.isEmpty()) {
        // A stated type settles it without parsing, so "application/problem+json" passes and
        // "text/plain" is foreign even when the text would parse.
        return !deliveryIsJsonType(type);
    }
    return !Json::accept(std::string_view(answer.body.constData(), size_t(answer.body.size())));
}

QString DeliveryAnswer::keptLine(const HResponse& answer) {
    return QStringLiteral("Sunucu dışından bir yanıt geldi (HTTP %1, %2); kayıt kuyrukta bekliyor.")
        .arg(answer.statusCode)
        .arg(deliveryTypeText(answer));
}

QString DeliveryAnswer::refusedFileLine(const HResponse& answer) {
    return QStringLiteral("Sunucu dışından bir yanıt geldi (HTTP %1, %2); dosya kaydedilmedi.")
        .arg(answer.statusCode)
        .arg(deliveryTypeText(answer));
}

ForeignAnswer::ForeignAnswer(int statusCode)
    : ApiException(statusCode, QStringLiteral("Sunucudan beklenmeyen bir yanıt alındı.")) {}

ForeignAnswer DeliveryAnswer::unexpected(const HResponse& answer) {
    return ForeignAnswer(answer.statusCode);
}
